// The instrument's fixed text fields as text.
#pragma once

#include "PeltaTypes.h"

#include <QString>

// The bytes up to the first zero byte, or all of them when there is none,
// decoded as Windows-1252, the code page the instrument's texts are entered in.
QString PeltaText(const TTextField &field);
