#pragma once

#include "mesh/gridtext.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace strovik {

// A grid with braces, 12 x 9 nodes unless told, written by the grid generator into the folder as
// grid.dat.
inline QString writeGeneratedGrid(const QTemporaryDir &dir, int nx = 12, int ny = 9) {
    SetkaParameters p;
    p.NX = nx;
    p.NY = ny;
    const QString path = dir.filePath(QStringLiteral("grid.dat"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const std::string &line : setkaLines(p))
        file.write((line + "\r\n").c_str());
    return path;
}

} // namespace strovik
