#include "IniDocument.h"

#include <QStringDecoder>

#include <algorithm>
#include <numeric>

#include <stdexcept>

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

QString decode(const QByteArray &bytes)
{
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<uchar>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // A byte order mark inside a line is a character of that line, not a
    // mark to drop: dropping it would turn "\uFEFF[x=1" into a section.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    // An editor's Latin-1 comment ("; Größe") is no valid UTF-8.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasOuterBlanks(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

} // namespace

TIniDocument::TIniDocument(const QByteArray &bytes)
{
    qsizetype from = 0;
    if (bytes.startsWith(Utf8ByteOrderMark)) {
        FByteOrderMark = Utf8ByteOrderMark;
        from = Utf8ByteOrderMark.size();
    }
    FLines.reserve(bytes.count('\n') + 1);
    bool lineEndKnown = false;
    while (from < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', from);
        if (newline < 0) {
            FLines.append(Parse(bytes.sliced(from), TLineEnd::None));
            break;
        }
        const bool crlf = newline > from && bytes.at(newline - 1) == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        FLines.append(Parse(bytes.sliced(from, textEnd - from), crlf ? TLineEnd::CRLF : TLineEnd::LF));
        if (!lineEndKnown) {
            FLineEnd = FLines.last().end;
            lineEndKnown = true;
        }
        from = newline + 1;
    }
}

TIniDocument::TLine TIniDocument::Parse(QByteArray text, TLineEnd end)
{
    TLine line;
    line.text = std::move(text);
    line.end = end;
    const QString decoded = decode(line.text);
    const QStringView trimmed = QStringView(decoded).trimmed();
    if (trimmed.isEmpty()) {
        line.kind = TKind::Blank;
        return line;
    }
    if (trimmed.front() == u';' || trimmed.front() == u'#')
        return line;
    // "[Name]", and whatever follows the bracket (a comment) does not count.
    if (trimmed.front() == u'[') {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            line.kind = TKind::Section;
            line.name = trimmed.sliced(1, close - 1).trimmed().toString();
        }
        return line;
    }
    const qsizetype eq = decoded.indexOf(u'=');
    if (eq > 0) {
        line.kind = TKind::Key;
        line.name = QStringView(decoded).first(eq).trimmed().toString();
        line.value = QStringView(decoded).sliced(eq + 1).trimmed().toString();
    }
    return line;
}

QByteArray TIniDocument::Bytes() const
{
    QByteArray bytes;
    bytes.reserve(FByteOrderMark.size() + std::accumulate(FLines.cbegin(), FLines.cend(), qsizetype(0),
                                                          [](qsizetype n, const TLine &l) { return n + l.text.size() + 2; }));
    bytes += FByteOrderMark;
    for (const TLine &line : FLines) {
        bytes += line.text;
        if (line.end == TLineEnd::CRLF)
            bytes += "\r\n";
        else if (line.end == TLineEnd::LF)
            bytes += '\n';
    }
    return bytes;
}

qsizetype TIniDocument::SectionLine(const QString &section) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).kind == TKind::Section && sameName(FLines.at(i).name, section))
            return i;
    return -1;
}

qsizetype TIniDocument::SectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < FLines.size() && FLines.at(i).kind != TKind::Section)
        ++i;
    return i;
}

qsizetype TIniDocument::KeyLine(qsizetype sectionLine, const QString &key) const
{
    const qsizetype end = SectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i)
        if (FLines.at(i).kind == TKind::Key && sameName(FLines.at(i).name, key))
            return i;
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const qsizetype sectionLine = SectionLine(section);
    if (sectionLine < 0)
        return std::nullopt;
    const qsizetype line = KeyLine(sectionLine, key);
    if (line < 0)
        return std::nullopt;
    return FLines.at(line).value;
}

void TIniDocument::Insert(qsizetype at, const QByteArray &text)
{
    // The line before a new one needs a line end of its own.
    if (at > 0 && FLines.at(at - 1).end == TLineEnd::None)
        FLines[at - 1].end = FLineEnd;
    FLines.insert(at, Parse(text, FLineEnd));
}

void TIniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    const auto breaksLine = [](const QString &text) {
        return text.contains(u'\n') || text.contains(u'\r');
    };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || section.contains(u']')
        || key.contains(u'=') || key.trimmed().isEmpty() || key.trimmed().startsWith(u';')
        || key.trimmed().startsWith(u'#') || key.trimmed().startsWith(u'[') || hasOuterBlanks(section)
        || hasOuterBlanks(key) || hasOuterBlanks(value))
        throw std::invalid_argument("This name or value cannot be written to an ini file.");

    const QByteArray entry = (key + u'=' + value).toUtf8();
    const qsizetype sectionLine = SectionLine(section);
    if (sectionLine < 0) {
        const bool blankBefore = FLines.isEmpty() || FLines.last().kind == TKind::Blank;
        if (!blankBefore)
            Insert(FLines.size(), {}); // a blank line between sections
        Insert(FLines.size(), (u'[' + section + u']').toUtf8());
        Insert(FLines.size(), entry);
        return;
    }
    if (const qsizetype line = KeyLine(sectionLine, key); line >= 0) {
        FLines[line] = Parse(entry, FLines.at(line).end);
        return;
    }
    // After the section's last entry, before the blank lines that part it from the next.
    qsizetype at = SectionEnd(sectionLine);
    while (at > sectionLine + 1 && FLines.at(at - 1).kind == TKind::Blank)
        --at;
    Insert(at, entry);
}
