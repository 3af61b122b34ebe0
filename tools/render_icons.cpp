// Renders the SVG sources of the application icons into the PNG files the tray loads.
// Usage: render_icons SIZE INPUT.svg OUTPUT.png [INPUT.svg OUTPUT.png ...]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool sizeOk = false;
    const int size = arguments.value(1).toInt(&sizeOk);
    // The program name counts as an argument, so a valid call has an even count of at least 4,
    // such as render_icons 64 a.svg a.png.
    if (!sizeOk || size <= 0 || arguments.size() < 4 || arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: render_icons SIZE INPUT.svg OUTPUT.png [INPUT.svg OUTPUT.png ...]\n");
        return 2;
    }
    for (int i = 2; i + 1 < arguments.size(); i += 2) {
        QSvgRenderer renderer(arguments.at(i));
        // The first unreadable input stops the run with exit 1; outputs of earlier pairs stay
        // written.
        if (!renderer.isValid()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(i)));
            return 1;
        }
        // Each icon is a square of SIZE pixels on a transparent background.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // The painter is ended before saving so the image is no longer being painted on.
        painter.end();
        if (!image.save(arguments.at(i + 1), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(i + 1)));
            return 1;
        }
    }
    return 0;
}
