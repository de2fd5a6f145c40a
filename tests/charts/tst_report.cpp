// The report read back the way a person would check it: the PDF's pages,
// text and document information with the poppler tools, the HTML export's
// files, the preview's buttons and the printer's choices.
#include "ChartsOfMeasurement.h"
#include "MeasurementFixture.h"
#include "MeasurementGenerator.h"
#include "PdfDocumentInfo.h"
#include "PdfTools.h"
#include "ReportContent.h"
#include "ReportExport.h"
#include "ReportPreview.h"
#include "ReportPrinter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPageSetupDialog>
#include <QTimer>
#include <QFile>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// This declaration lets TAxisRange serve as a QTest data column and be read back with QFETCH in
// chartPageFollowsTheScreen.
Q_DECLARE_METATYPE(TAxisRange)

namespace {

const QLocale Dot(QLocale::English, QLocale::UnitedKingdom);
// The square and angle brackets and the ampersand must come out unchanged in the PDF text, and as
// &lt; &gt; &amp; in the HTML export (see htmlExport).
const char *const BracketRemark = "[wet] <clay> & rock";

// A realistic measurement in the SI system with a remark that holds the
// characters a report engine likes to interpret.
TMeasurement Fixture()
{
    TMeasurement m = GenerateMeasurements(1, 3).first();
    m.settings.RamSettings.SetupSettings.measurand = L_W_MK;
    m.settings.RamSettings.SetupSettings.measure_time = 240;
    m.warnings.out_of_range = 0;
    SetText(m.remarks.remark1, BracketRemark);
    return m;
}

// Answers the next page set-up dialog: ticks or clears its analysis box,
// then OK or Cancel. `found` tells whether the box was there, `wasTicked`
// whether it came ticked.
void AnswerPageSetup(bool tick, bool accept, bool *found, bool *wasTicked = nullptr)
{
    // The dialog is modal, so triggering the action blocks in its event loop; the timer fires
    // inside that loop every 10 ms until the dialog is there. The timer must therefore be armed
    // before the action is triggered.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        // Until the page set-up dialog is the active modal widget, qobject_cast yields null and
        // the lambda returns, leaving the timer to try again.
        auto *dialog = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        // found is set only when the box exists, is visible and carries AnalysisPageCaption. It is
        // read before the box is changed.
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("AnalysisPageBox"));
        *found = box && box->isVisible() && box->text() == AnalysisPageCaption;
        // The state is read before setChecked, so wasTicked reports how the dialog opened, not
        // what this answer sets.
        if (wasTicked)
            *wasTicked = box && box->isChecked();
        if (box)
            box->setChecked(tick);
        // Whether the printer takes the box's state is decided here: accept hands it over, reject
        // drops it.
        accept ? dialog->accept() : dialog->reject();
    });
    timer->start(10);
}

// The last row has an empty key, so its expected line, (key + ' ' + value).simplified(), is the
// value alone with the leading space trimmed away.
const QList<TSummaryRow> AnalysisRowsFixture{
    {QStringLiteral("Coefficient of determination of the fit"), QStringLiteral("0.973")},
    {QStringLiteral("Verdict"), QStringLiteral("check")},
    {QStringLiteral("Reasons"), QStringLiteral("The fit's coefficient of determination is 0.973, below 0.99.")},
    {QString(), QStringLiteral("The fit differs from the Pelta's result by 7.5 %, more than 5 %.")},
};

// Blank or whitespace-only lines are dropped, and runs of spaces inside a line are collapsed, so
// the layout spacing of pdftotext does not matter. For example, "  Verdict     check " becomes
// "Verdict check".
QStringList NonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    return lines;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pdfPagesAndInformation();
    void summaryPage();
    void chartPagesAreVectorText();
    void chartPageFollowsTheScreen_data();
    void chartPageFollowsTheScreen();
    void emptyReport();
    void htmlExport();
    void failedExportLeavesNoFile();
    void documentInformation();
    void pdfTextStrings_data();
    void pdfTextStrings();
    void preview();
    void printerChoicesAreUsed();
    void analysisPage();
    void analysisPageChosenInPageSetup();

private:
    // Export returns an empty path when the export fails, so a later PdfInfo or PdfPageText call
    // fails its comparison instead of reading an older file.
    QString Export(const TReportContent &content, const QString &name);
    QTemporaryDir FDir;
    // Its address is handed to ReportContentOf in initTestCase, and as a member it lives as long
    // as the test object that uses FContent.
    TMeasurement FMeasurement{};
    TReportContent FContent;
};

void TestReport::initTestCase()
{
    // Skipping in initTestCase skips every test of the class, because all of them read their
    // results back with these tools.
    if (!HavePdfTools())
        QSKIP("pdftotext, pdfinfo and pdfimages (poppler-utils) are needed");
    QVERIFY(FDir.isValid());
    FMeasurement = Fixture();
    // The second argument is the logarithmic flag (see chartPageFollowsTheScreen), so the shared
    // content uses a linear time axis.
    FContent = ReportContentOf(&FMeasurement, false, Dot);
}

QString TestReport::Export(const TReportContent &content, const QString &name)
{
    const QString path = FDir.filePath(name);
    const TExportResult result = ExportPdf(content, path);
    return result.ok ? path : QString();
}

void TestReport::pdfPagesAndInformation()
{
    const QString path = Export(FContent, QStringLiteral("report.pdf"));
    QVERIFY(!path.isEmpty());
    // There are four pages: the summary on page 1 and the three charts that
    // chartPagesAreVectorText reads on pages 2 to 4.
    QCOMPARE(PdfInfo(path, QStringLiteral("Pages")), QStringLiteral("4"));
    QCOMPARE(PdfInfo(path, QStringLiteral("Author")), QStringLiteral("Pelta"));
    QCOMPARE(PdfInfo(path, QStringLiteral("Subject")), QStringLiteral("PDF export"));
    // "842 x 595 pts (A4)": A4 turned on its side.
    const QStringList size = PdfInfo(path, QStringLiteral("Page size")).split(u' ');
    QVERIFY2(size.size() >= 3, qPrintable(size.join(u' ')));
    // The split gives ["842", "x", "595", ...], so index 0 is the width and index 2 the height,
    // each rounded because pdfinfo may print fractions. Width above height means landscape.
    QCOMPARE(qRound(size[0].toDouble()), 842);
    QCOMPARE(qRound(size[2].toDouble()), 595);
}

void TestReport::summaryPage()
{
    const QString path = Export(FContent, QStringLiteral("summary.pdf"));
    const QStringList lines = NonEmptyLines(PdfPageText(path, 1));
    QCOMPARE(FContent.rows.size(), 40);
    // The line count must equal the row count, so no row may wrap onto a second line or be left
    // off the page.
    QCOMPARE(lines.size(), 40);
    QVERIFY(lines.first().startsWith(QStringLiteral("Project ")));
    // Each key with its own value on one line, in the summary's order.
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // For example, key "Remark 1" with value BracketRemark is expected as the line "Remark 1
        // [wet] <clay> & rock".
        const TSummaryRow &row = FContent.rows.at(n);
        QCOMPARE(lines.at(n), (row.key + u' ' + row.value).simplified());
    }
    QVERIFY(lines.contains(QStringLiteral("Remark 1 ") + QLatin1String(BracketRemark)));
    // Row 4 of the summary's order is the thermal conductivity row, and its value is taken from
    // the content rather than written out here.
    QVERIFY(lines.contains(QStringLiteral("Thermal conductivity in [W/(m·K)] ") + FContent.rows.at(4).value));
}

void TestReport::chartPagesAreVectorText()
{
    const QString path = Export(FContent, QStringLiteral("charts.pdf"));
    const QString leader = PdfPageText(path, 2).simplified();
    // Finding the titles and axis labels with pdftotext shows they are text, and an image count of
    // zero shows that nothing on the chart pages is a raster picture.
    QVERIFY(leader.contains(
        QStringLiteral("Temperature interval versus time during stabilisation before the measurement interval")));
    QVERIFY(leader.contains(QStringLiteral("Time [s]")));
    QVERIFY(leader.contains(QStringLiteral("Temperature [°C]")));
    const QString signal = PdfPageText(path, 3).simplified();
    QVERIFY(signal.contains(QStringLiteral("(linear or logarithmic)")));
    QVERIFY(signal.contains(QStringLiteral("Temperature change [°C]")));
    QVERIFY(PdfPageText(path, 4).contains(QStringLiteral("Current [mA]")));
    QCOMPARE(PdfImageCount(path), 0);
}

void TestReport::chartPageFollowsTheScreen_data()
{
    QTest::addColumn<bool>("logarithmic");
    // The range {0, 0} means no zoom, because the time range is only applied when max exceeds min.
    QTest::addColumn<TAxisRange>("zoom"); // time range; none when empty
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Labels of a natural-log axis sit at powers of e.
    QTest::newRow("linear") << false << TAxisRange{0, 0} << QStringList{"100", "200"} << QStringList{"2.72", "7.39"};
    // The labels 2.72, 7.39 and 20.1 are e, e² and e³; the plain 200 of the linear axis must not
    // appear.
    QTest::newRow("logarithmic") << true << TAxisRange{0, 0} << QStringList{"2.72", "7.39", "20.1"}
                                 << QStringList{"200"};
    // A zoom onto 100 to 120 s puts labels at 105, 110 and 115, and drops 200, which lies outside
    // the range.
    QTest::newRow("zoomed") << false << TAxisRange{100, 120} << QStringList{"105", "110", "115"}
                            << QStringList{"200"};
}

void TestReport::chartPageFollowsTheScreen()
{
    QFETCH(bool, logarithmic);
    QFETCH(TAxisRange, zoom);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    TReportContent content = ReportContentOf(&FMeasurement, logarithmic, Dot);
    // Only a non-empty range replaces the time axis of the signal chart; the leader and heater
    // current charts keep theirs.
    if (zoom.max > zoom.min)
        content.charts.signal.time = zoom;
    const QStringList words = PdfPageText(Export(content, QStringLiteral("follows.pdf")), 3).simplified().split(u' ');
    // QStringList::contains matches whole words, so a label such as "1200" does not count as
    // "200".
    for (const QString &word : present)
        QVERIFY2(words.contains(word), qPrintable(word));
    for (const QString &word : absent)
        QVERIFY2(!words.contains(word), qPrintable(word));
}

void TestReport::emptyReport()
{
    // A report without a measurement still has four pages, but its summary page has no text at
    // all.
    const QString path = Export(ReportContentOf(nullptr, false, Dot), QStringLiteral("empty.pdf"));
    QCOMPARE(PdfInfo(path, QStringLiteral("Pages")), QStringLiteral("4"));
    QVERIFY(PdfPageText(path, 1).trimmed().isEmpty());
    // The charts are there, without data.
    QVERIFY(PdfPageText(path, 4).contains(QStringLiteral("Current [mA]")));
}

void TestReport::htmlExport()
{
    const QString path = FDir.filePath(QStringLiteral("report.html"));
    const TExportResult result = ExportHtml(FContent, path);
    QVERIFY2(result.ok, qPrintable(result.message));

    const QStringList pictures = HtmlPictureFiles(path);
    // Each picture sits beside the HTML file, named after its stem followed by the chart's name
    // and ".png", and they are listed in page order.
    QCOMPARE(pictures, QStringList({FDir.filePath(QStringLiteral("report.LeaderPicture.png")),
                                    FDir.filePath(QStringLiteral("report.SignalPicture.png")),
                                    FDir.filePath(QStringLiteral("report.HeaterCurrentPicture.png"))}));
    for (const QString &picture : pictures) {
        const QImage image(picture);
        QCOMPARE(image.size(), QSize(1047, 718));
    }

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Each src attribute holds the bare file name, not the full path into FDir.
    for (const QString &picture : pictures)
        QVERIFY(html.contains(QStringLiteral("src=\"%1\"").arg(QFileInfo(picture).fileName())));
    QVERIFY(html.contains(QStringLiteral("width: 1047px")));
    // The remark appears escaped, not as markup.
    QVERIFY(html.contains(QStringLiteral("[wet] &lt;clay&gt; &amp; rock")));
    QStringList keys;
    // The lazy .*? stops at the first </td>, so each key cell is captured on its own, and
    // globalMatch walks every match in order.
    const QRegularExpression key(QStringLiteral("<td class=\"key\">(.*?)</td>"));
    for (const QRegularExpressionMatch &match : key.globalMatch(html))
        keys.append(match.captured(1));
    QCOMPARE(keys.size(), 40);
    // The keys are compared with their HTML-escaped forms, so a key holding & < or > would have to
    // appear as an entity.
    for (qsizetype n = 0; n < keys.size(); ++n)
        QCOMPARE(keys.at(n), FContent.rows.at(n).key.toHtmlEscaped());
}

void TestReport::failedExportLeavesNoFile()
{
    // The "missing" folder does not exist, so the write fails. The message has to name the path,
    // and no partial file may be left behind.
    const QString pdf = FDir.filePath(QStringLiteral("missing/report.pdf"));
    const TExportResult pdfResult = ExportPdf(FContent, pdf);
    QVERIFY(!pdfResult.ok);
    QVERIFY(pdfResult.message.contains(pdf));
    QVERIFY(!QFile::exists(pdf));
    const TExportResult htmlResult = ExportHtml(FContent, FDir.filePath(QStringLiteral("missing/report.html")));
    QVERIFY(!htmlResult.ok);
    QVERIFY(!htmlResult.message.isEmpty());
}

void TestReport::documentInformation()
{
    // Input that is not a PDF yields an empty result instead of a changed copy.
    QVERIFY(WithDocumentInfo("not a PDF at all", {{"Author", "Pelta"}}).isEmpty());
    // A PDF updated twice keeps one /Prev per trailer, pointing at the one before.
    const QString path = Export(FContent, QStringLiteral("twice.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray twice = WithDocumentInfo(file.readAll(), {{"Keywords", "Pelta, needle probe"}});
    QVERIFY(!twice.isEmpty());
    // The slice from the last "trailer" to the end isolates the newest trailer, which must refer
    // back with exactly one /Prev.
    const QByteArray lastTrailer = twice.mid(twice.lastIndexOf("trailer"));
    QCOMPARE(lastTrailer.count("/Prev"), 1);
    const QString again = FDir.filePath(QStringLiteral("twice-again.pdf"));
    QFile out(again);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(twice);
    out.close();
    // The added Keywords can be read, while the Author from the first export and the page count
    // survive the second update.
    QCOMPARE(PdfInfo(again, QStringLiteral("Keywords")), QStringLiteral("Pelta, needle probe"));
    QCOMPARE(PdfInfo(again, QStringLiteral("Author")), QStringLiteral("Pelta"));
    QCOMPARE(PdfInfo(again, QStringLiteral("Pages")), QStringLiteral("4"));
}

void TestReport::pdfTextStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << "Pelta" << QByteArray("(Pelta)");
    // Parentheses and the backslash are escaped with a backslash inside a literal string.
    QTest::newRow("parentheses and backslash") << "a(b)\\c" << QByteArray("(a\\(b\\)\\\\c)");
    // Text that is not ASCII is written as a hex string in UTF-16 big-endian with the FEFF byte
    // order mark; Ω is U+03A9.
    QTest::newRow("not ASCII") << "Ω" << QByteArray("<FEFF03A9>");
    QTest::newRow("empty") << "" << QByteArray("()");
}

void TestReport::pdfTextStrings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(PdfTextString(text), encoded);
}

void TestReport::preview()
{
    TReportPrinter printer;
    QStringList errors, opened;
    QString answer;
    // The first prompt returns answer as the chosen path, the second collects error messages, and
    // the third records each opened file. All of them capture by reference, so changing answer
    // later changes what the next export receives.
    const TReportPrompts prompts{
        [&](const QString &, const QString &, const QString &, bool) { return answer; },
        [&](const QString &text) { errors.append(text); },
        [&](const QString &path) { opened.append(path); },
    };
    TReportPreview preview(FContent, printer, prompts);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.Pages()->pageCount(), 4);
    QCOMPARE(preview.Pages()->zoomFactor(), 1.0);

    // These object names are how the actions are found, so each one must be set on an action of
    // the preview.
    for (const char *name : {"PrintAction", "PageSetupAction", "ZoomInAction", "ZoomOutAction", "FirstPageAction",
                             "PreviousPageAction", "NextPageAction", "LastPageAction", "ExportPdfAction",
                             "ExportHtmlAction"})
        QVERIFY2(preview.findChild<QAction *>(QLatin1String(name)), name);
    // No action or tool button may mention mail, whatever the case of its text.
    for (const QAction *action : preview.findChildren<QAction *>())
        QVERIFY2(!action->text().contains(QStringLiteral("mail"), Qt::CaseInsensitive), qPrintable(action->text()));
    for (const QToolButton *button : preview.findChildren<QToolButton *>())
        QVERIFY(!button->text().contains(QStringLiteral("mail"), Qt::CaseInsensitive));

    auto *previous = preview.findChild<QAction *>(QStringLiteral("PreviousPageAction"));
    auto *next = preview.findChild<QAction *>(QStringLiteral("NextPageAction"));
    QCOMPARE(preview.Pages()->currentPage(), 1);
    // On the first page Previous is disabled. Last goes to page 4 and disables Next, and one step
    // back to page 3 enables Next again.
    QVERIFY(!previous->isEnabled());
    preview.findChild<QAction *>(QStringLiteral("LastPageAction"))->trigger();
    QCOMPARE(preview.Pages()->currentPage(), 4);
    QVERIFY(!next->isEnabled());
    previous->trigger();
    QCOMPARE(preview.Pages()->currentPage(), 3);
    QVERIFY(next->isEnabled());

    answer = FDir.filePath(QStringLiteral("from-preview.pdf"));
    preview.findChild<QAction *>(QStringLiteral("ExportPdfAction"))->trigger();
    // A successful PDF export hands its path once to the open prompt.
    QCOMPARE(opened, QStringList{answer});
    QCOMPARE(PdfInfo(answer, QStringLiteral("Pages")), QStringLiteral("4"));
    answer = FDir.filePath(QStringLiteral("from-preview.html"));
    preview.findChild<QAction *>(QStringLiteral("ExportHtmlAction"))->trigger();
    QVERIFY(QFile::exists(answer));
    // An empty answer means the user cancelled the file prompt.
    answer.clear(); // cancelled: nothing happens
    preview.findChild<QAction *>(QStringLiteral("ExportPdfAction"))->trigger();
    // After the cancelled export, opened still holds one path and no error was reported.
    QCOMPARE(opened.size(), 1);
    QVERIFY(errors.isEmpty());

    // Without a print system there is no default printer to print to.
    if (printer.Printer().outputFormat() == QPrinter::PdfFormat) {
        // Only when the printer has fallen back to PDF output is the no-printer message expected,
        // and it must be the only error.
        preview.findChild<QAction *>(QStringLiteral("PrintAction"))->trigger();
        QCOMPARE(errors, QStringList{NoPrinterMessage});
    }
}

void TestReport::printerChoicesAreUsed()
{
    // What Print Set-up ("print to file") and Page Set-up (portrait) leave
    // on the printer is what printing uses.
    TReportPrinter printer;
    const QString path = FDir.filePath(QStringLiteral("printed.pdf"));
    // Setting an output file name with a .pdf suffix makes QPrinter write a PDF file there instead
    // of using a print queue.
    printer.Printer().setOutputFileName(path);
    printer.Printer().setPageOrientation(QPageLayout::Portrait);
    // Print returns an empty string on success, so on failure QCOMPARE shows its text.
    QCOMPARE(printer.Print(FContent), QString());
    QCOMPARE(PdfInfo(path, QStringLiteral("Pages")), QStringLiteral("4"));
    const QStringList size = PdfInfo(path, QStringLiteral("Page size")).split(u' ');
    // A portrait A4 page is 595 points wide. value(0) gives an empty string, and so 0, when
    // pdfinfo prints nothing, which fails the check instead of reading past the end.
    QCOMPARE(qRound(size.value(0).toDouble()), 595);
    // All forty summary rows still fit on the portrait page.
    QCOMPARE(NonEmptyLines(PdfPageText(path, 1)).size(), 40);
}

void TestReport::analysisPage()
{
    TReportContent content = FContent;
    // With rows present but analysisPage left false, the report keeps its four pages.
    content.analysisRows = AnalysisRowsFixture;
    // Rows at hand but the page not asked for: the four pages as ever.
    QCOMPARE(PdfInfo(Export(content, QStringLiteral("four.pdf")), QStringLiteral("Pages")), QStringLiteral("4"));

    // Asked for: a fifth page after the charts, laid out as the summary.
    content.analysisPage = true;
    // The analysis page is the fifth page and comes after the charts.
    const QString path = Export(content, QStringLiteral("five.pdf"));
    QCOMPARE(PdfInfo(path, QStringLiteral("Pages")), QStringLiteral("5"));
    QVERIFY(PdfPageText(path, 4).contains(QStringLiteral("Current [mA]")));
    QStringList expected;
    for (const TSummaryRow &row : AnalysisRowsFixture)
        expected.append((row.key + u' ' + row.value).simplified());
    // The expected lines are built like the summary's, so the empty-key row is the value alone.
    QCOMPARE(NonEmptyLines(PdfPageText(path, 5)), expected);

    // The HTML export gets the same page.
    const QString html = FDir.filePath(QStringLiteral("five.html"));
    QVERIFY(ExportHtml(content, html).ok);
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each page of the HTML export is one div of class "page", so five divs mean the analysis page
    // is there.
    QCOMPARE(text.count(QStringLiteral("<div class=\"page\">")), 5);
    QVERIFY(text.contains(AnalysisRowsFixture.at(2).value.toHtmlEscaped()));
}

void TestReport::analysisPageChosenInPageSetup()
{
    // The choice is made in the page set-up and holds for the run; the
    // preview follows it at once.
    TReportPrinter printer;
    // The analysis page starts switched off for a new printer.
    QVERIFY(!printer.AnalysisPage());
    TReportContent content = FContent;
    content.analysisRows = AnalysisRowsFixture;
    // These prompts return no path and ignore errors and opened files, because no export happens
    // in this test.
    const TReportPrompts prompts{[](const QString &, const QString &, const QString &, bool) { return QString(); },
                                 [](const QString &) {}, [](const QString &) {}};
    TReportPreview preview(content, printer, prompts);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.Pages()->pageCount(), 4);

    bool found = false;
    // The answer is armed before the trigger; the trigger returns once the timer has answered the
    // modal dialog.
    AnswerPageSetup(true, false, &found); // ticked, then cancelled: nothing changes
    preview.findChild<QAction *>(QStringLiteral("PageSetupAction"))->trigger();
    QVERIFY(found);
    QVERIFY(!printer.AnalysisPage());
    // Cancelling leaves both the printer's choice and the preview's page count unchanged, even
    // though the box was ticked.
    QCOMPARE(preview.Pages()->pageCount(), 4);

    AnswerPageSetup(true, true, &found);
    preview.findChild<QAction *>(QStringLiteral("PageSetupAction"))->trigger();
    // Accepting with the box ticked turns the choice on and gives the preview its fifth page
    // without any further call.
    QVERIFY(printer.AnalysisPage());
    QCOMPARE(preview.Pages()->pageCount(), 5);

    // The next page set-up starts from the choice made, and can undo it.
    bool ticked = false;
    // PageSetup is called directly with no parent; ticked shows the dialog opened with the earlier
    // choice. Clearing the box and accepting turns the choice off.
    AnswerPageSetup(false, true, &found, &ticked);
    QVERIFY(printer.PageSetup(nullptr));
    QVERIFY(ticked);
    QVERIFY(!printer.AnalysisPage());
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
