// Where the certificate template is found.
#pragma once

#include <QString>
#include <QStringList>

inline const QString CertificateTemplateName = QStringLiteral("PeltaCalibrationCertificateTemplate.xltx");

// The template in the first of `folders` that holds one (a site's own in
// the application data folder comes before the one shipped with the
// program); empty when none does.
QString FindCertificateTemplate(const QStringList &folders);

// The message when FindCertificateTemplate found nothing.
QString TemplateNotFoundMessage(const QStringList &folders);
