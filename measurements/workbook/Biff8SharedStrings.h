// The shared string table of a BIFF8 workbook: every text cell refers to its
// text by index (LABELSST). The table is one SST record with as many
// CONTINUE records as it needs, then an EXTSST record that tells readers
// where every n-th string begins.
#pragma once

#include "Biff8Stream.h"

#include <QHash>
#include <QStringList>

namespace Biff8 {

class TSharedStrings {
public:
    // The index of a text, adding it on first use.
    quint32 Add(const QString &text);
    // The index of a text added before.
    quint32 IndexOf(const QString &text) const { return FIndex.value(text); }
    qsizetype Count() const { return FTexts.size(); }

    // SST, its CONTINUE records and EXTSST.
    void Write(TStream &stream) const;

private:
    QStringList FTexts;
    QHash<QString, quint32> FIndex;
    quint32 FUses = 0; // references from cells, counted by Add
};

} // namespace Biff8
