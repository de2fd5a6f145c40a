// How certificates and calibration records are named.
#pragma once

#include <QDate>
#include <QString>

// "Pelta-", the serial number text unchanged, "-", and the date as eight
// digits (year in full, month and day with a leading zero). It goes into
// the certificate as it is; file names are made from it with SafeFileName.
QString CertificateName(const QString &serialNumber, QDate date);

// A text that stays one file name inside its folder: "/", "\", control
// characters and a leading "." become "_"; everything else is kept.
QString SafeFileName(const QString &name);

// The certificate's file name: the certificate name made safe, ".xlsx".
QString CertificateFileName(const QString &serialNumber, QDate date);
