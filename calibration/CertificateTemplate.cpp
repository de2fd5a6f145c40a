/*
 * Looks for the certificate template in a list of folders, in order, and words the message that
 * names those folders when none holds it. Both functions skip empty entries, so an empty folder
 * neither matches nor appears in the message.
 */
#include "CertificateTemplate.h"

#include <QDir>
#include <QFileInfo>

QString FindCertificateTemplate(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString candidate = QDir(folder).filePath(CertificateTemplateName);
        // isFile rejects a folder that happens to carry the template's name.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

QString TemplateNotFoundMessage(const QStringList &folders)
{
    QStringList shown;
    for (const QString &folder : folders)
        if (!folder.isEmpty())
            shown << QDir::toNativeSeparators(folder);
    return QStringLiteral("The certificate template %1 was not found in %2.")
        .arg(CertificateTemplateName, shown.join(QStringLiteral(", ")));
}
