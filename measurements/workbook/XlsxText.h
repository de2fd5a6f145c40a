// Text as SpreadsheetML carries it: UTF-8 with XML's special characters
// escaped, and the format's own escape "_xHHHH_" (a UTF-16 code unit in hex)
// for what XML cannot carry. Readers decode every "_xHHHH_", so one that is
// part of the text itself gets its underscore escaped as "_x005F_" and reads
// back unchanged (so do shorter look-alikes such as "_x1_", which some
// readers decode as well).
#pragma once

#include <QByteArray>
#include <QString>

QByteArray XlsxText(const QString &text);
