/*
 * Works out the program's folders. Each base folder comes from its environment variable when set;
 * otherwise from the shell on Windows or from QStandardPaths elsewhere. ProductFolder appends
 * "Pelta" to a base folder, and an empty base falls back to the program's folder. LocateAppFile
 * may also look through the site-wide configuration folders.
 */
#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shlobj.h>
#endif

namespace {

const char DataHomeVariable[] = "PELTA_DATA_HOME";
const char DocumentsHomeVariable[] = "PELTA_DOCUMENTS_HOME";

QString programFolder() { return QCoreApplication::applicationDirPath() + QDir::separator(); }

#ifdef Q_OS_WIN
// The shell creates the base folder when it is missing; the product folder
// below it is expected to exist.
QString shellFolder(int csidl)
{
    // Zeroed so that it holds an empty string if the call writes nothing; on failure, the empty
    // result makes ProductFolder fall back to the program's folder.
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    return QString::fromWCharArray(buffer);
}
#endif

QString appDataBase()
{
    if (qEnvironmentVariableIsSet(DataHomeVariable))
        return qEnvironmentVariable(DataHomeVariable);
#ifdef Q_OS_WIN
    return shellFolder(CSIDL_COMMON_APPDATA);
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

QString documentsBase()
{
    if (qEnvironmentVariableIsSet(DocumentsHomeVariable))
        return qEnvironmentVariable(DocumentsHomeVariable);
#ifdef Q_OS_WIN
    return shellFolder(CSIDL_COMMON_DOCUMENTS);
#else
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#endif
}

} // namespace

QString ProductFolder(const QString &baseFolder)
{
    if (baseFolder.isEmpty())
        return programFolder();
    // For example, "/home/u/.config" becomes "/home/u/.config/Pelta" with native separators and no
    // trailing one.
    const QString folder = QDir::toNativeSeparators(baseFolder + QLatin1Char('/') + MYAPP);
#ifndef Q_OS_WIN
    // On Windows nothing is created here; the shell only creates the base folder.
    QDir().mkpath(folder);
#endif
    return folder;
}

QString CommonAppDataPath() { return ProductFolder(appDataBase()); }

QString CommonUserDataPath() { return ProductFolder(documentsBase()); }

QString AppFilesPath() { return CommonAppDataPath(); }

QString UserFilesPath() { return CommonUserDataPath(); }

QString SettingsFilePath() { return AppFilesPath() + QDir::separator() + INIFILENAME; }

QString LocateAppFile(const QString &fileName)
{
    const QString own = AppFilesPath() + QDir::separator() + fileName;
    if (QFileInfo::exists(own) || qEnvironmentVariableIsSet(DataHomeVariable))
        return own;
    // The first location is the user's own; the rest are site-wide.
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (qsizetype i = 1; i < locations.size(); ++i) {
        const QString candidate = QDir::toNativeSeparators(locations.at(i) + QLatin1Char('/') + MYAPP
                                                           + QLatin1Char('/') + fileName);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // With no copy found anywhere, the user's path is returned even though no file is there.
    return own;
}

QString InstalledDataFolder()
{
    // cleanPath resolves the relative part against the program's folder into a plain path.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QStringLiteral(PELTA_DATA_FROM_BIN));
}

QStringList CertificateTemplateFolders()
{
    // The order is the order in which the template is looked for.
    return {AppFilesPath(), InstalledDataFolder(), QCoreApplication::applicationDirPath()};
}
