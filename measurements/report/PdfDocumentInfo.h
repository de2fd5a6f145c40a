// Adds entries (author, subject) to a PDF's document information. The PDF
// writer at hand sets only title and creator, so the entries are added as
// an incremental update: a new information object, an xref section for it
// and a trailer pointing back to the old one. The original bytes stay as
// they are.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using TPdfInfoEntries = QList<QPair<QByteArray, QString>>; // name without "/", text

// The updated PDF; empty when `pdf` has no classic trailer to extend.
QByteArray WithDocumentInfo(const QByteArray &pdf, const TPdfInfoEntries &entries);

// A PDF text string: a literal for plain ASCII, else UTF-16 in hex.
QByteArray PdfTextString(const QString &text);
