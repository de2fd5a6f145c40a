// Reading a PDF back with the poppler tools, as a person would check it:
// its text page by page, its document information and its pictures.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

inline bool HavePdfTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

inline QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(tool.readAllStandardError()));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The text of one page (from 1), laid out in lines as on the paper.
inline QString PdfPageText(const QString &path, int page)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                 QStringLiteral("-l"), QString::number(page), path,
                                                 QStringLiteral("-")});
}

// One field of pdfinfo's answer ("Pages", "Author", "Page size").
inline QString PdfInfo(const QString &path, const QString &field)
{
    for (const QString &line : RunTool(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return {};
}

// The number of raster pictures in the document.
inline int PdfImageCount(const QString &path)
{
    // Two header lines, then one line per picture.
    const QStringList lines =
        RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n', Qt::SkipEmptyParts);
    return int(lines.size()) - 2;
}
