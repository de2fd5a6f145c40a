// The program's icon for its windows: the desktop theme's "pelta" where the
// package installed it, else the rendered pictures beside the program (the
// build tree's icons/ folder, or share/icons of an installation by hand).
#pragma once

#include <QIcon>

QIcon ProgramIcon();
