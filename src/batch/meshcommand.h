#pragma once

#include "mesh/gridtext.h"

#include <QString>

#include <ostream>

namespace strovik {

// strovik --mesh: writes the grid's project file to path exactly as the generator window's Fill
// and Save would. Returns the exit status, 0 when written and 2 when the grid is refused or the
// file cannot be written; the reason goes to err.
int runMeshCommand(const SetkaParameters &p, const QString &path, std::ostream &err);

} // namespace strovik
