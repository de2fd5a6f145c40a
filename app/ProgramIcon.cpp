/*
 * Prefers the theme icon named pelta; otherwise builds one from PNG files found relative to the
 * program's folder, adding at most one file for each size from 16 to 256, so the icon stays null
 * when no file exists.
 */
#include "ProgramIcon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QIcon ProgramIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("pelta"));
    if (!icon.isNull())
        return icon;
    const QDir program(QCoreApplication::applicationDirPath());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QStringList candidates{
            program.filePath(QStringLiteral("../icons/pelta-%1.png").arg(size)),
            program.filePath(QStringLiteral("../share/icons/hicolor/%1x%1/apps/pelta.png").arg(size)),
        };
        for (const QString &path : candidates)
            if (QFileInfo(path).isFile()) {
                icon.addFile(QDir::cleanPath(path), QSize(size, size));
                break;
            }
    }
    return icon;
}
