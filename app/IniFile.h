// A small ini file: "[Section]" lines, each followed by "Key=Value" lines.
// Section and key names compare without regard to case. Writing changes a
// key where it stands, or adds it at the end of its section (the section at
// the end of the file), and reaches the file at once; lines it does not
// touch, comments included, stay byte for byte as they were (TIniDocument).
#pragma once

#include "IniDocument.h"

#include <QString>

#include <stdexcept>

class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    // Reads the file now; a missing or unreadable file reads as empty.
    explicit TIniFile(const QString &fileName);

    QString FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A value that is not a decimal integer gives the default.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;

    // Throws EIniFileException "Unable to write to <file>" when the file
    // cannot be written.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);

private:
    void Save() const;

    QString FFileName;
    TIniDocument FDocument;
};
