// The program's own version record, generated at build time.
#pragma once

#include <QByteArray>

QByteArray OwnVersionRecord();
