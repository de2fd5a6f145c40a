// Builds a version record in the layout that TVersionRecord reads: the
// program's own record at build time, and crafted records in tests.
#pragma once

#include "VersionRecord.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

struct TVersionRecordContent {
    std::optional<TFixedFileInfo> Fixed = TFixedFileInfo{};
    struct TStringTable {
        QString Key; // language and code page in hexadecimal, "040904E4"
        QList<QPair<QString, QString>> Strings;
    };
    QList<TStringTable> StringTables;
    // Each entry: language in the low 16 bits, code page in the high 16 bits.
    QList<uint32_t> Translations;
};

QByteArray WriteVersionRecord(const TVersionRecordContent &content);

// "1.2.3.0" as the two 32-bit halves of a fixed version; missing parts are 0.
void SetFixedVersion(const QString &dotted, uint32_t &mostSignificant, uint32_t &leastSignificant);
