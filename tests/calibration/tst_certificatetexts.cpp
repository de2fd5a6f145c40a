// The certificate's texts without files: number texts, names, file names,
// the pass or fail mark, and formulas moved to another cell.
#include "CertificateNames.h"
#include "CertificateNumbers.h"
#include "FormulaShift.h"

#include <QTest>

namespace {

const QLocale Britain(QLocale::English, QLocale::UnitedKingdom);
const QLocale Germany(QLocale::German, QLocale::Germany);

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the rows that the
// slot of the same name reads back through QFETCH, once per row.
class TestCertificateTexts : public QObject {
    Q_OBJECT
private slots:
    void numberTexts_data();
    void numberTexts();
    void names_data();
    void names();
    void marks_data();
    void marks();
    void shiftedFormulas_data();
    void shiftedFormulas();
};

// The expected texts keep at most five significant digits and then pad with zeros to the requested
// decimals. For example, 1309.1234 keeps 1309.1 and is padded to "1309.10"; 12345.678 keeps 12346
// and becomes "12346.00".
void TestCertificateTexts::numberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("fifth digit ends it") << 1309.1234 << 2 << Britain << "1309.10";
    QTest::newRow("two decimals") << 882.2345 << 2 << Britain << "882.23";
    QTest::newRow("time base, four decimals") << 1.00012 << 4 << Britain << "1.0001";
    QTest::newRow("whole number padded") << 1.0 << 4 << Britain << "1.0000";
    // 0.125 is exactly representable in binary, so this row really is a half and shows rounding
    // away from zero rather than to even.
    QTest::newRow("half rounds away from zero") << 0.125 << 2 << Britain << "0.13";
    QTest::newRow("carry through nines") << 9.9999 << 2 << Britain << "10.00";
    QTest::newRow("small value to zero") << 0.0049995 << 2 << Britain << "0.00";
    QTest::newRow("negative") << -0.4 << 2 << Britain << "-0.40";
    QTest::newRow("negative rounding to zero loses its sign") << -0.001 << 2 << Britain << "0.00";
    // 0.1 - 0.4 is not exactly -0.3 in binary floating point, so this row checks that the tiny
    // error does not reach the text.
    QTest::newRow("limit below zero") << 0.1 - 0.4 << 2 << Britain << "-0.30";
    QTest::newRow("zero") << 0.0 << 2 << Britain << "0.00";
    QTest::newRow("five digits before the point") << 12345.678 << 2 << Britain << "12346.00";
    // Six digits before the point switch to a mantissa with four decimals and a signed two-digit
    // exponent, which still gives five significant digits.
    QTest::newRow("six digits: exponent form") << 123456.0 << 2 << Britain << "1.2346E+05";
    // 99999.6 rounds to 100000 at five significant digits, which has six digits before the point,
    // so the rounded value and not the input decides the exponent form.
    QTest::newRow("rounding up to six digits") << 99999.6 << 2 << Britain << "1.0000E+05";
    QTest::newRow("decimal comma") << 882.2345 << 2 << Germany << "882,23";
    QTest::newRow("decimal comma, exponent") << 123456.0 << 2 << Germany << "1,2346E+05";
    // A German locale would group thousands with a full stop; the expected text has no grouping.
    QTest::newRow("no grouping") << 1309.5 << 2 << Germany << "1309,50";
}

void TestCertificateTexts::numberTexts()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(CertificateNumberText(value, decimals, locale), text);
}

// The name joins serial number and date as year, month and day with the year padded to four
// digits. The file name adds .xlsx and replaces path separators and control characters with
// underscores.
void TestCertificateTexts::names_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "00123" << QDate(2025, 11, 23) << "Pelta-00123-20251123" << "Pelta-00123-20251123.xlsx";
    QTest::newRow("month and day below 10") << "7" << QDate(2025, 1, 5) << "Pelta-7-20250105" << "Pelta-7-20250105.xlsx";
    QTest::newRow("empty serial number") << "" << QDate(2024, 2, 29) << "Pelta--20240229" << "Pelta--20240229.xlsx";
    QTest::newRow("year in full") << "A" << QDate(987, 6, 7) << "Pelta-A-09870607" << "Pelta-A-09870607.xlsx";
    QTest::newRow("parent folders") << "../../etc/x" << QDate(2025, 1, 5) << "Pelta-../../etc/x-20250105"
                                    << "Pelta-.._.._etc_x-20250105.xlsx";
    QTest::newRow("backslashes") << "..\\..\\x" << QDate(2025, 1, 5) << "Pelta-..\\..\\x-20250105"
                                 << "Pelta-.._.._x-20250105.xlsx";
    // Tab, newline and DEL each become one underscore in the file name, while the certificate name
    // keeps them as they are.
    QTest::newRow("control characters") << "a\tb\nc\x7f" << QDate(2025, 1, 5) << "Pelta-a\tb\nc\x7f-20250105"
                                        << "Pelta-a_b_c_-20250105.xlsx";
    // Colon, asterisk, question mark, space and non-ASCII letters stay in the file name; the rows
    // replace only separators and control characters.
    QTest::newRow("other characters kept") << "SN 12:Ω*?" << QDate(2025, 1, 5) << "Pelta-SN 12:Ω*?-20250105"
                                           << "Pelta-SN 12:Ω*?-20250105.xlsx";
}

void TestCertificateTexts::names()
{
    QFETCH(QString, serial);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QCOMPARE(CertificateName(serial, date), name);
    QCOMPARE(CertificateFileName(serial, date), fileName);
    // The leading dot of a name on its own (hidden, or the parent folder).
    QCOMPARE(SafeFileName(QStringLiteral("..")), QStringLiteral("_."));
    // Only the first dot is replaced. These two checks do not use the row's data, so they run
    // again for every row.
    QCOMPARE(SafeFileName(QStringLiteral(".x")), QStringLiteral("_x"));
}

// g and h are cell texts read in the row's locale. The mark is P while the single precision
// difference is at most the tolerance, so exactly 0.5 against 0.5 passes.
void TestCertificateTexts::marks_data()
{
    QTest::addColumn<QString>("g");
    QTest::addColumn<QString>("h");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<float>("difference");
    QTest::addColumn<QString>("mark");
    // Single precision decides the close cases.
    QTest::newRow("0.4000244 fails 0.4") << "882.20" << "881.80" << 0.4 << Britain << 0.4000244f << "F";
    QTest::newRow("0.3999634 passes 0.4") << "882.20" << "882.60" << 0.4 << Britain << 0.3999634f << "P";
    QTest::newRow("exactly 0.5 passes") << "10.50" << "10.00" << 0.5 << Britain << 0.5f << "P";
    QTest::newRow("time base 1.0004") << "1.0000" << "1.0004" << 0.0006 << Britain << 0.00039994717f << "P";
    QTest::newRow("time base 1.0007") << "1.0007" << "1.0000" << 0.0006 << Britain << 0.00069999695f << "F";
    QTest::newRow("decimal comma") << "882,20" << "881,80" << 0.4 << Germany << 0.4000244f << "F";
    // "1,00" reads as 1 in German, yet the difference is 0 and not 1. A side that cannot be read
    // makes the whole difference 0, which then passes.
    QTest::newRow("full stop in a decimal comma locale") << "882.20" << "1,00" << 0.4 << Germany << 0.0f << "P";
    QTest::newRow("no number gives 0") << "n/a" << "881.80" << 0.4 << Britain << 0.0f << "P";
    QTest::newRow("empty gives 0") << "" << "5" << 0.4 << Britain << 0.0f << "P";
    // The text without its trailing zero gives the same float as "882.20" and "881.80".
    QTest::newRow("number read back in general form") << "882.2" << "881.8" << 0.4 << Britain << 0.4000244f << "F";
}

void TestCertificateTexts::marks()
{
    QFETCH(QString, g);
    QFETCH(QString, h);
    QFETCH(double, tolerance);
    QFETCH(QLocale, locale);
    QFETCH(float, difference);
    QFETCH(QString, mark);
    // The mark is computed from the difference actually returned, so a wrong difference cannot
    // pass just because the expected mark matches.
    const float got = DifferenceBetween(g, h, locale);
    QCOMPARE(got, difference);
    QCOMPARE(PassMark(got, tolerance), mark);
}

// ShiftFormula moves relative cell references by the given rows and columns. A $ fixes the part it
// precedes, and text in quotes, numbers, error values and whole-column references stay as they
// are.
void TestCertificateTexts::shiftedFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("shifted");
    QTest::newRow("relative") << "G13*2" << 32 << 0 << "G45*2";
    QTest::newRow("absolute parts stay") << "$G13+G$13+$G$13" << 2 << 1 << "$G15+H$13+$G$13";
    QTest::newRow("range") << "SUM(G13:K13)" << 1 << 0 << "SUM(G14:K14)";
    // LOG10 followed by a parenthesis stays a function, and the sheet prefixes stay while the
    // cells after them move.
    QTest::newRow("function names and sheet names") << "LOG10(A1)+Data!B2+'My Sheet'!C3" << 1 << 1
                                                    << "LOG10(B2)+Data!C3+'My Sheet'!D4";
    QTest::newRow("texts untouched") << "IF(M13=\"F\",\"A1 fails\",\"\"\"B2\"\"\")" << 1 << 0
                                     << "IF(M14=\"F\",\"A1 fails\",\"\"\"B2\"\"\")";
    QTest::newRow("numbers and errors untouched") << "1E5+A1*0.5+#N/A" << 3 << 0 << "1E5+A4*0.5+#N/A";
    // A1 moved up one row would be row 0, so it becomes #REF!, while B2 moves to B1.
    QTest::newRow("off the sheet") << "A1-B2" << -1 << 0 << "#REF!-B1";
    QTest::newRow("whole columns kept") << "COUNTIF(M:M,\"F\")" << 5 << 0 << "COUNTIF(M:M,\"F\")";
    // A reference typed in lower case comes out shifted and in upper case.
    QTest::newRow("lower case") << "g13" << 1 << 1 << "H14";
}

void TestCertificateTexts::shiftedFormulas()
{
    QFETCH(QString, formula);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, shifted);
    QCOMPARE(ShiftFormula(formula, rows, columns), shifted);
}

QTEST_GUILESS_MAIN(TestCertificateTexts)
#include "tst_certificatetexts.moc"
