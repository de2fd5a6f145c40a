// A strict check of an S-record file, fed the file's blocks in order: every
// record well formed, upper-case hexadecimal only, its length as its count
// says, its checksum right, 16-bit addresses only, and an S9 end record.
// Blank lines and blanks around a record are allowed; nothing after the S9
// record is looked at, and the end mark 0x1A ends the file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

class TSRecordChecker {
public:
    // Takes the file's next bytes; false once no more are needed (the S9
    // record is complete, or the file was found wrong).
    bool Feed(QByteArrayView bytes);
    // The file has ended.
    void Finish();

    bool Failed() const { return !FReason.isEmpty(); }
    // What is wrong, naming the line: "line 7: the checksum does not match".
    QString Reason() const { return FReason; }

private:
    bool Wanted() const { return !FEndSeen && !FFinished && !Failed(); }
    void AddToLine(QByteArrayView bytes);
    void CheckLine(bool atEndOfFile);
    void Fail(const QString &what);

    // The longest record has 255 count bytes: "S", the type, 2 + 510 digits.
    static constexpr qsizetype LongestLine = 1024;
    std::array<char, LongestLine> FLine; // the line so far, without its end
    qsizetype FLineLength = 0;
    int FLineNumber = 1;
    bool FAfterCr = false;
    bool FEndSeen = false;
    bool FFinished = false;
    QString FReason;
};
