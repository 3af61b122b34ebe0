#include "widgets/GaussianBlur.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Division by a box's width through a multiply and a shift (a hardware divide per channel and pass
// was most of the blur's time). A box sum stays below 256 times the width, so for widths under 2^16
// the numerator is below 2^24 and a 40-bit shift is exact; wider boxes, which only absurd sigmas
// make, divide as before.
class BoxDivider {
public:
    explicit BoxDivider(int divisor)
        : divisor_(divisor)
        , exact_(divisor < (1 << 16))
        , multiplier_(
              ((uint64_t(1) << shift) + static_cast<uint64_t>(divisor) - 1) / static_cast<uint64_t>(divisor))
    {
    }

    int operator()(int numerator) const
    {
        return exact_ ? static_cast<int>((static_cast<uint64_t>(numerator) * multiplier_) >> shift)
                      : numerator / divisor_;
    }

private:
    static constexpr int shift = 40;
    int divisor_;
    bool exact_;
    uint64_t multiplier_;
};

// One box pass over a line of premultiplied pixels (4 channels), zero beyond both ends.
void boxPass(const std::vector<int>& in, std::vector<int>& out, int length, int radius)
{
    const int width = 2 * radius + 1;
    const int half = width / 2;
    const BoxDivider divide(width);
    for (int channel = 0; channel < 4; ++channel) {
        int sum = 0;
        for (int k = 0; k <= std::min(radius, length - 1); ++k) {
            sum += in[static_cast<size_t>(k * 4 + channel)];
        }
        for (int x = 0; x < length; ++x) {
            out[static_cast<size_t>(x * 4 + channel)] = divide(sum + half);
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

// Columns are blurred a strip at a time, rows outermost, so memory is read in order; walking one
// column at a time down a desktop-sized picture missed the cache on every pixel.
constexpr int stripColumns = 64;
constexpr int stripLanes = stripColumns * 4;

// boxPass for every lane of a strip at once: lines are the rows of the strip.
void stripBoxPass(const std::vector<int>& in, std::vector<int>& out, int length, int radius)
{
    const int width = 2 * radius + 1;
    const int half = width / 2;
    const BoxDivider divide(width);
    std::array<int, stripLanes> sum {};
    const auto rowAt = [](int row) { return static_cast<size_t>(row) * stripLanes; };
    for (int k = 0; k <= std::min(radius, length - 1); ++k) {
        for (int lane = 0; lane < stripLanes; ++lane) {
            sum[static_cast<size_t>(lane)] += in[rowAt(k) + static_cast<size_t>(lane)];
        }
    }
    for (int row = 0; row < length; ++row) {
        int* written = &out[rowAt(row)];
        for (size_t lane = 0; lane < stripLanes; ++lane) {
            written[lane] = divide(sum[lane] + half);
        }
        if (const int enter = row + radius + 1; enter < length) {
            const int* entering = &in[rowAt(enter)];
            for (size_t lane = 0; lane < stripLanes; ++lane) {
                sum[lane] += entering[lane];
            }
        }
        if (const int leave = row - radius; leave >= 0) {
            const int* leaving = &in[rowAt(leave)];
            for (size_t lane = 0; lane < stripLanes; ++lane) {
                sum[lane] -= leaving[lane];
            }
        }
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
    const int length = h + 2 * pad;
    std::vector<int> strip(static_cast<size_t>(length) * stripLanes);
    std::vector<int> stripScratch(strip.size());
    for (int left = 0; left < w; left += stripColumns) {
        const int columns = std::min(stripColumns, w - left);
        std::fill(strip.begin(), strip.end(), 0);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(result.constScanLine(y)) + left;
            for (int i = 0; i < columns; ++i) {
                store(strip, (y + pad) * stripColumns + i, row[i]);
            }
        }
        for (int radius : radii) {
            stripBoxPass(strip, stripScratch, length, radius);
            strip.swap(stripScratch);
        }
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(result.scanLine(y)) + left;
            for (int i = 0; i < columns; ++i) {
                row[i] = load(strip, (y + pad) * stripColumns + i);
            }
        }
    }
    return result;
}

} // namespace pennoxa
