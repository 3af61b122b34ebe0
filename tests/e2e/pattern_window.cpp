// A window that shows a known picture for the end-to-end tests to find under the overlay: a black
// and white checkerboard of square cells.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class Checkerboard final : public QWidget {
public:
    explicit Checkerboard(int cell)
        : cell_(cell)
    {
        setWindowTitle(QStringLiteral("pattern-window"));
        setWindowFlag(Qt::FramelessWindowHint);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        for (int y = 0; y < height(); y += cell_) {
            for (int x = (y / cell_) % 2 * cell_; x < width(); x += 2 * cell_) {
                painter.fillRect(x, y, cell_, cell_, Qt::black);
            }
        }
    }

private:
    int cell_;
};

} // namespace

// pattern_window X Y WIDTH HEIGHT CELL
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 6 || args.at(5).toInt() <= 0) {
        std::fprintf(stderr, "usage: pattern_window X Y WIDTH HEIGHT CELL\n");
        return 2;
    }
    Checkerboard board(args.at(5).toInt());
    board.setGeometry(args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
    board.show();
    return application.exec();
}
