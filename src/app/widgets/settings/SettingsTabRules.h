#pragma once

#include <QString>

namespace pennoxa {

// A folder as the Screenshot tab shows it: "~" for the home folder and paths below it written
// from "~"; links resolved on both sides; anything else unchanged.
QString displayPath(const QString& path);

// The blur slider's five positions stand for the sigmas 5, 10, 15, 20 and 25. A sigma between
// them shows the first position within 1.0 of it, or the middle one.
int blurIntensityPosition(double sigma);
double blurSigmaAt(int position);
QString blurIntensityLabel(int position); // "20%" ... "100%"

// Opens a web page in the default browser without waiting; a failure is only logged.
void launchUrl(const QString& address);

} // namespace pennoxa
