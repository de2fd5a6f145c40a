// The text of an ini file: "[Section]" lines, each followed by "Key=Value"
// lines. Section and key names compare without regard to case.
//
// The document keeps every line as the bytes it was read as, with its own
// line end, so that a write changes only the line it writes: comments in
// another encoding, a byte order mark and CR LF line ends all survive.
// Lines are read as UTF-8, or as Latin-1 where they are no valid UTF-8.
// No file system here: TIniFile reads and writes the bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TIniDocument {
public:
    explicit TIniDocument(const QByteArray &bytes = {});

    // The document as it is to be written.
    QByteArray Bytes() const;

    // The value of a key (blanks around it trimmed), or none.
    std::optional<QString> Value(const QString &section, const QString &key) const;

    // Changes the key's line where it stands, or adds it after the section's
    // last entry, or adds the section at the end. Every other line stays as
    // it was. Names and values that cannot stand on one ini line (a line
    // break anywhere, "=" in a key, "]" in a section, blanks around them)
    // throw std::invalid_argument.
    void SetValue(const QString &section, const QString &key, const QString &value);

private:
    enum class TKind { Other, Blank, Section, Key };
    enum class TLineEnd { None, LF, CRLF }; // None: a last line without one
    struct TLine {
        QByteArray text; // without its line end
        TLineEnd end = TLineEnd::None;
        TKind kind = TKind::Other;
        QString name;  // section or key name
        QString value; // a key's value, trimmed
    };
    static TLine Parse(QByteArray text, TLineEnd end);
    qsizetype SectionLine(const QString &section) const;
    qsizetype SectionEnd(qsizetype sectionLine) const;
    qsizetype KeyLine(qsizetype sectionLine, const QString &key) const;
    void Insert(qsizetype at, const QByteArray &text);

    QByteArray FByteOrderMark;
    QList<TLine> FLines;
    TLineEnd FLineEnd = TLineEnd::LF; // for new lines: the file's own
};
