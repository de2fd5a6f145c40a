// Where the program keeps its files: the application data folder (settings
// file, multimeter list) and the documents folder (calibration
// certificates), each with the product folder "Pelta" below it.
//
// Linux: application data in the user's configuration folder
// ($XDG_CONFIG_HOME, normally ~/.config), documents in the documents folder
// (normally ~/Documents); a missing "Pelta" folder is created. Windows: the
// shell's folders for common application data and common documents.
//
// PELTA_DATA_HOME and PELTA_DOCUMENTS_HOME, when set, replace the two base
// folders, so that tests and demonstrations never touch a user's files.
#pragma once

#include <QString>
#include <QStringList>

inline const QString MYAPP = QStringLiteral("Pelta");
inline const QString INIFILENAME = QStringLiteral("Pelta.ini");

// Each computes the path anew: the base folder, a separator and "Pelta", no
// trailing separator. When no base folder can be had: the program's own
// folder, with its trailing separator.
QString CommonAppDataPath();
QString CommonUserDataPath();
QString AppFilesPath();
QString UserFilesPath();
// The settings file: the application data folder and "Pelta.ini".
QString SettingsFilePath();

// The product folder below `baseFolder`, created when missing (a folder that
// cannot be created is still returned; writing there fails later). An empty
// base gives the program's own folder with its trailing separator.
QString ProductFolder(const QString &baseFolder);

// The data folder of an installed program (share/pelta beside its bin
// folder), whether or not it exists.
QString InstalledDataFolder();

// Where the certificate template is looked for, in order: the application
// data folder (a site's own template), the installed data folder, the
// program's own folder (the build tree).
QStringList CertificateTemplateFolders();

// A file of the application data folder for reading: the user's own copy
// when there is one, else the first copy in the site-wide configuration
// folders (/etc/xdg/Pelta), else the user's path. The site-wide folders are
// not searched while PELTA_DATA_HOME is set.
QString LocateAppFile(const QString &fileName);
