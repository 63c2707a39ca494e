#pragma once

#include "mesh/gridtext.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace strovik {

// A 12 x 9 grid with braces, written by the grid generator into the folder as grid.dat.
inline QString writeGeneratedGrid(const QTemporaryDir &dir) {
    SetkaParameters p;
    p.NX = 12;
    p.NY = 9;
    const QString path = dir.filePath(QStringLiteral("grid.dat"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (const std::string &line : setkaLines(p))
        file.write((line + "\r\n").c_str());
    return path;
}

} // namespace strovik
