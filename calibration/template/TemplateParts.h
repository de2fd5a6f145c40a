// The fixed parts of the certificate template package.
#pragma once

#include <QByteArray>

QByteArray ContentTypesPart();
QByteArray PackageRelationshipsPart();
QByteArray CorePropertiesPart();
QByteArray AppPropertiesPart();
QByteArray WorkbookPart();
QByteArray WorkbookRelationshipsPart();
QByteArray StylesPart();
