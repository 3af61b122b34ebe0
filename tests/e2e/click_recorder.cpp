// A plain window that stands for "the application below the overlay": it fills itself with one
// colour and appends every mouse press it receives to a file.
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class Recorder final : public QWidget {
public:
    Recorder(const QString& path, const QColor& colour)
        : file_(path)
        , colour_(colour)
    {
        setWindowTitle(QStringLiteral("click-recorder"));
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        file_.write(
            QStringLiteral("press %1 %2 %3\n").arg(event->button()).arg(global.x()).arg(global.y()).toUtf8());
        file_.flush();
    }

private:
    QFile file_;
    QColor colour_;
};

} // namespace

// click_recorder OUTPUT X Y WIDTH HEIGHT COLOUR
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: click_recorder OUTPUT X Y WIDTH HEIGHT COLOUR\n");
        return 2;
    }
    Recorder recorder(args.at(1), QColor(args.at(6)));
    recorder.setGeometry(args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt(), args.at(5).toInt());
    recorder.show();
    return application.exec();
}
