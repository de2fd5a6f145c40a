/*
 * Moves the A1 references of a formula by a row and column offset in a single left-to-right scan.
 * Quoted runs and bracketed parts are copied untouched. Each run of name characters is tested as a
 * cell reference, and any other character is copied as it is. A token that matches the reference
 * pattern and is not followed by "(" or "!" is rebuilt by Shifted. ColumnNumber and ColumnLetters
 * convert between letters and 1-based column numbers.
 */
#include "FormulaShift.h"

#include <QRegularExpression>

namespace {

// "$" is a name character, so "$A$1" stays one token. ":" is not, so "A1:B2" splits into two
// references that are shifted separately.
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$' || c == u'\\' || c == u'?'; }

// Copies a quoted run starting at `i` (the opening quote) up to and
// including its closing quote; a doubled quote stands for one.
qsizetype CopyQuoted(const QString &formula, qsizetype i, QChar quote, QString &out)
{
    // An unterminated quote copies the rest of the formula unchanged.
    out += formula.at(i++);
    while (i < formula.size()) {
        const QChar c = formula.at(i++);
        out += c;
        if (c == quote) {
            if (i < formula.size() && formula.at(i) == quote)
                out += formula.at(i++);
            else
                break;
        }
    }
    return i;
}

QString Shifted(const QRegularExpressionMatch &ref, int rows, int columns)
{
    // Capture groups: 1 is the "$" before the column, 2 the letters, 3 the "$" before the row, 4
    // the row digits. "$B3" shifted by one row and one column gives "$B4".
    const bool columnFixed = !ref.captured(1).isEmpty();
    const bool rowFixed = !ref.captured(3).isEmpty();
    const int column = ColumnNumber(ref.captured(2)) + (columnFixed ? 0 : columns);
    const int row = ref.captured(4).toInt() + (rowFixed ? 0 : rows);
    // The whole reference becomes #REF!, and its dollar signs are dropped with it.
    if (column < 1 || column > MaxColumns || row < 1 || row > MaxRows)
        return QStringLiteral("#REF!");
    return ref.captured(1) + ColumnLetters(column) + ref.captured(3) + QString::number(row);
}

} // namespace

int ColumnNumber(QStringView letters)
{
    // Three letters can reach "ZZZ" = 18278, which is above MaxColumns and is rejected by the last
    // check.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        // Base 26 with digits from 1 to 26: "AB" = 1×26 + 2 = 28.
        column = column * 26 + (u - u'A' + 1);
    }
    return column <= MaxColumns ? column : 0;
}

QString ColumnLetters(int column)
{
    QString letters;
    // Traced for 28: (28−1)%26 = 1 gives "B", then (28−1)/26 = 1 gives "A", so the result is "AB".
    // Zero or a negative number gives "".
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

QString ShiftFormula(const QString &formula, int rows, int columns)
{
    // The token must be a whole reference: one to three letters and one to seven digits, each
    // optionally preceded by "$".
    static const QRegularExpression cellRef(QStringLiteral("^(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]{1,7})$"));
    QString out;
    qsizetype i = 0;
    while (i < formula.size()) {
        const QChar c = formula.at(i);
        if (c == u'"' || c == u'\'') {
            i = CopyQuoted(formula, i, c, out);
        } else if (c == u'[') {
            // An unclosed "[" copies the rest of the formula as it is.
            const qsizetype end = formula.indexOf(u']', i);
            const qsizetype stop = end < 0 ? formula.size() : end + 1;
            out += QStringView(formula).mid(i, stop - i);
            i = stop;
        } else if (IsNameChar(c)) {
            qsizetype end = i;
            while (end < formula.size() && IsNameChar(formula.at(end)))
                ++end;
            const QString token = formula.mid(i, end - i);
            const QChar next = end < formula.size() ? formula.at(end) : QChar();
            // A name before "(" is a function, before "!" a sheet.
            const QRegularExpressionMatch ref = cellRef.match(token);
            // "LOG10(" matches the pattern but is followed by "(", so it stays a function. "ZZZ1"
            // (column too large) and "A0" (row 0) fail the range checks and are kept as written.
            const bool isRef = ref.hasMatch() && next != u'(' && next != u'!' && ColumnNumber(ref.captured(2)) > 0
                               && ref.captured(4).toInt() >= 1 && ref.captured(4).toInt() <= MaxRows;
            out += isRef ? Shifted(ref, rows, columns) : token;
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}
