// The site's list of reference meters, "Agilent.ini": the section "AGILENT"
// names the meters in its key "meters", and each meter has a section of its
// own, named like its serial number, with "dnsname" and "calcertificate".
// The program only reads the file; the site maintains it.
#pragma once

#include "AgilentTypes.h"

#include <QList>
#include <QStringList>

inline const QString AgilentIniFileName = QStringLiteral("Agilent.ini");

// Where the list is read from: the common data folder's copy, or the
// site-wide one when the user has none.
QString AgilentIniPath();

// Splits the "meters" value into items. Blanks and commas separate items;
// a double quote opens an item that runs to the closing quote and may hold
// blanks and commas, a doubled quote inside standing for one; two commas in
// a row give an empty item, and so does a comma at the very end.
QStringList SplitMetersList(const QString &value);

// The meters of the list file in file order; a missing file or key gives
// none. A meter without a section of its own has an empty host and document.
QList<TAgilent> ReadAgilents(const QString &fileName);
