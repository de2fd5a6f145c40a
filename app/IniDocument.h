// The text of an ini file: "[Section]" lines, each followed by "Key=Value"
// lines. Section and key names compare without regard to case.
//
// The document keeps every line as the bytes it was read as, with its own
// line end, so that a write changes only the line it writes: comments in
// another encoding, a byte order mark and CR LF line ends all survive.
// Lines are read as UTF-8, or as Latin-1 where they are no valid UTF-8.
// No file system here: TIniFile reads and writes the bytes.
#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class TIniDocument {
public:
    // Shares `bytes` (no copy): the lines not written are read from them.
    // Bytes made by QByteArray::fromRawData must outlive the document.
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
    enum class TKind : quint8 { Other, Blank, Section, Key };
    // A stretch of a line's text, trimmed: a name or a value.
    struct TSpan {
        qsizetype from = 0;
        qsizetype size = 0;
    };
    // Most lines are plain ASCII: they are read on their bytes, and only the
    // others are decoded. A name or a value is a stretch of the one or the
    // other, turned into a QString only when asked for.
    struct TLine {
        // Takes the line with its line end, and finds its kind, name and
        // value. Returns whether it is a section line.
        bool Read(QByteArray lineBytes, qsizetype lineTextSize);
        template <class TText> bool Classify(TText text);

        QByteArray bytes;       // with its line end; a view into FSource until written
        qsizetype textSize = 0; // without the line end
        QString decoded;        // the text where it is not plain ASCII, else null
        TSpan name;             // section or key name
        TSpan value;            // a key's value
        TKind kind = TKind::Other;
    };
    static QAnyStringView Text(const TLine &line, TSpan span);
    static bool IsNamed(const TLine &line, const QString &name);
    // Sections by their place in FSections.
    qsizetype FindSection(const QString &section) const;
    qsizetype SectionEnd(qsizetype section) const;
    qsizetype KeyLine(qsizetype section, const QString &key) const;
    QByteArrayView LineEnd() const;
    void Insert(qsizetype at, const QByteArray &text);

    QByteArray FSource; // the bytes read, shared with the caller
    bool FWritten = false;
    bool FByteOrderMark = false;
    bool FCrLf = false; // for new lines: the file's own line end
    std::vector<TLine> FLines;
    // The section lines in order, so that finding a section does not look
    // at every line.
    std::vector<qsizetype> FSections;
};
