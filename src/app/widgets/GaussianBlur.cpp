#include "widgets/GaussianBlur.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pennoxa {

namespace {

// Box widths whose three passes approximate a Gaussian of the given sigma.
std::array<int, 3> boxRadii(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double idealCount
        = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes)
        / (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(idealCount));
    std::array<int, 3> radii {};
    for (int i = 0; i < passes; ++i) {
        radii[static_cast<size_t>(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
    }
    return radii;
}

// One box pass over a line of premultiplied pixels (4 channels), zero beyond both ends.
void boxPass(const std::vector<int>& in, std::vector<int>& out, int length, int radius)
{
    const int width = 2 * radius + 1;
    const int half = width / 2;
    for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        for (int k = 0; k <= std::min(radius, length - 1); ++k) {
            sum += in[static_cast<size_t>(k * 4 + channel)];
        }
        for (int x = 0; x < length; ++x) {
            out[static_cast<size_t>(x * 4 + channel)] = (sum + half) / width;
            const int enter = x + radius + 1;
            const int leave = x - radius;
            if (enter < length) {
                sum += in[static_cast<size_t>(enter * 4 + channel)];
            }
            if (leave >= 0) {
                sum -= in[static_cast<size_t>(leave * 4 + channel)];
            }
        }
    }
}

void store(std::vector<int>& line, int at, QRgb p)
{
    const auto i = static_cast<size_t>(at) * 4;
    line[i] = qAlpha(p);
    line[i + 1] = qRed(p);
    line[i + 2] = qGreen(p);
    line[i + 3] = qBlue(p);
}

QRgb load(const std::vector<int>& line, int at)
{
    const auto i = static_cast<size_t>(at) * 4;
    return qRgba(line[i + 1], line[i + 2], line[i + 3], line[i]);
}

// The line is padded by the sum of the radii: what the first passes spread beyond the edge must
// still be there for the later passes to pull back in.
void blurLine(std::vector<int>& line, std::vector<int>& scratch, int length, const std::array<int, 3>& radii)
{
    for (int radius : radii) {
        boxPass(line, scratch, length, radius);
        line.swap(scratch);
    }
}

} // namespace

QImage gaussianBlurredReduced(const QImage& image, double sigma)
{
    // Averaging f x f blocks and stretching back smoothly blur by about f / 2 on their own; the
    // rest of sigma is blurred on the small copy.
    constexpr int largestReduction = 8;
    const int reduction = std::clamp(static_cast<int>(sigma / 3.0), 1, largestReduction);
    if (reduction < 2 || image.width() < 2 * reduction || image.height() < 2 * reduction) {
        return gaussianBlurred(image, sigma);
    }
    const QSize small(qRound(image.width() / static_cast<double>(reduction)),
        qRound(image.height() / static_cast<double>(reduction)));
    const double rest = std::sqrt(std::max(sigma * sigma - reduction * reduction / 4.0, 0.0)) / reduction;
    return gaussianBlurred(image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), rest);
}

double blurRadiusToSigma(double radius)
{
    return radius > 0.0 ? radius * 0.57735 + 0.5 : 0.0;
}

QImage discShadow(double diameter, int margin, const QColor& color, double blurRadius)
{
    const int side = static_cast<int>(std::ceil(diameter)) + 2 * margin;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(margin, margin, diameter, diameter));
    painter.end();
    return gaussianBlurred(image, blurRadiusToSigma(blurRadius));
}

QImage gaussianBlurred(const QImage& image, double sigma)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull() || sigma <= 0.0) {
        return result;
    }
    const auto radii = boxRadii(sigma);
    const int pad = radii[0] + radii[1] + radii[2];
    const int w = result.width();
    const int h = result.height();
    std::vector<int> line(static_cast<size_t>(std::max(w, h) + 2 * pad) * 4);
    std::vector<int> scratch(line.size());

    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < w; ++x) {
            store(line, x + pad, row[x]);
        }
        blurLine(line, scratch, w + 2 * pad, radii);
        for (int x = 0; x < w; ++x) {
            row[x] = load(line, x + pad);
        }
    }
    const qsizetype stride = result.bytesPerLine() / 4;
    auto* bits = reinterpret_cast<QRgb*>(result.bits());
    for (int x = 0; x < w; ++x) {
        std::fill(line.begin(), line.end(), 0);
        for (int y = 0; y < h; ++y) {
            store(line, y + pad, bits[y * stride + x]);
        }
        blurLine(line, scratch, h + 2 * pad, radii);
        for (int y = 0; y < h; ++y) {
            bits[y * stride + x] = load(line, y + pad);
        }
    }
    return result;
}

} // namespace pennoxa
