#pragma once

#include <QDir>
#include <QImage>
#include <QString>

namespace tessavo::test_support {

// Saves a picture for a person to look at under the folder ctest names (build/<preset>/screenshots), in
// `subfolder` if given; outside ctest (no folder named) nothing is written, so a run from the source tree
// leaves it clean.
inline void saveScreenshot(const QImage& image, const QString& name, const QString& subfolder = {}) {
    QString folder = qEnvironmentVariable("TESSAVO_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    if (!subfolder.isEmpty()) folder += QStringLiteral("/") + subfolder;
    if (QDir().mkpath(folder)) image.save(folder + QStringLiteral("/") + name);
}

}  // namespace tessavo::test_support
