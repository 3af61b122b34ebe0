/*
 * Builds the About page as one centred column: logo, product name, build version, maker wordmark,
 * site link, a row of two icon-only links, a privacy link and a licence note. Each clickable piece
 * is a small QAbstractButton subclass that paints itself from a SettingsLook held by reference, so
 * each repaint uses whatever that look holds at the time. The opens helper wires each link to
 * launchUrl with its own copied address and records it in links_, so links() reports the buttons
 * in the order they were added.
 */
#include "widgets/settings/AboutTab.h"

#include "models/SettingsState.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/settings/ProductLinks.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsTabRules.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

#ifndef PENNOXA_VERSION
#error "the build defines PENNOXA_VERSION"
#endif

namespace pennoxa {

namespace {

// The application logo: a ring in the accent colour around a pen stroke.
class Logo : public QWidget {
public:
    // The look is held by reference, so the SettingsLook must outlive the widget; the fixed 64×64
    // size matches the coordinates drawn in paintEvent.
    explicit Logo(const SettingsLook& look)
        : look_(look)
    {
        setFixedSize(64, 64);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(look_.accent), 4));
        painter.setBrush(Qt::NoBrush);
        // Inset by 4 so the 4-pixel pen, centred on the outline, stays inside the widget: the ring
        // covers 2 to 62.
        painter.drawEllipse(QRectF(4, 4, 56, 56));
        // The stroke colour follows the look's dark flag: light on a dark look, dark on a light
        // one.
        const QColor inner = look_.dark ? QColor(0xF9, 0xFA, 0xFB) : QColor(0x1F, 0x29, 0x37);
        QPen pen(inner, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath wave;
        wave.moveTo(18, 42);
        wave.cubicTo(24, 34, 30, 48, 36, 40);
        painter.drawPath(wave);
        painter.drawLine(QPointF(36, 36), QPointF(46, 20));
    }

private:
    const SettingsLook& look_;
};

// The maker's wordmark, white on dark and black on light.
class MakerLogo : public QAbstractButton {
public:
    // Only the drawn size and the pointer cursor are set here; the click is wired by the opens
    // helper in the tab constructor.
    explicit MakerLogo(const SettingsLook& look)
        : look_(look)
    {
        setFixedSize(120, 28);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Vestrago"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The SVG is loaded from resources on every paint, chosen by the dark flag, and stretched
        // over the whole 120×28 rect.
        QSvgRenderer renderer(look_.dark ? QStringLiteral(":/assets/images/vestrago_white.svg")
                                         : QStringLiteral(":/assets/images/vestrago_black.svg"));
        renderer.render(&painter, QRectF(rect()));
    }

private:
    const SettingsLook& look_;
};

// A rounded button with a glyph and an optional text.
class GlyphLink : public QAbstractButton {
public:
    // With empty text the button is a 40×40 icon-only circle whose accessible name falls back to
    // the icon name. Otherwise it is a 36-high pill as wide as the text advance plus 60, so a
    // 100-pixel text gives 160×36. WA_Hover makes Qt repaint on enter and leave, which is what
    // lets underMouse() switch the fill.
    GlyphLink(const QString& icon, const QString& text, const SettingsLook& look)
        : icon_(icon)
        , look_(look)
    {
        setText(text);
        setAccessibleName(text.isEmpty() ? icon : text);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFixedSize(text.isEmpty() ? QSize(40, 40) : QSize(fontMetrics().horizontalAdvance(text) + 60, 36));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A radius of half the height rounds the card into a pill, or a circle when the button is
        // square.
        paintCard(
            painter, rect(), height() / 2.0, underMouse() ? look_.hoverFill() : look_.card(), look_.border());
        if (text().isEmpty()) {
            outline_icons::paint(painter, icon_, QRectF(rect()), look_.text(), 20);
            return;
        }
        // With text, the 18-pixel icon sits in the column from x 14 to 32 in the accent colour,
        // and the text runs from x 40 to 14 pixels before the right edge.
        outline_icons::paint(painter, icon_, QRectF(14, 0, 18, height()), QColor::fromRgba(look_.accent), 18);
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(look_.text());
        painter.drawText(rect().adjusted(40, 0, -14, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString icon_;
    const SettingsLook& look_;
};

class TextLink : public QAbstractButton {
public:
    TextLink(const QString& text, const SettingsLook& look)
        : look_(look)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // The font is set before measuring, so the fixed width (text advance plus 8) is computed
        // with the 12-pixel underlined font that paintEvent draws with.
        QFont font = this->font();
        font.setPixelSize(12);
        font.setUnderline(true);
        setFont(font);
        setFixedSize(fontMetrics().horizontalAdvance(text) + 8, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(look_.mutedText());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    const SettingsLook& look_;
};

// Equal stretch on both sides keeps the widget at its own size in the middle of the row; the
// returned row has no parent until a layout takes it.
QWidget* centred(QWidget* widget)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

} // namespace

QString AboutTab::versionText()
{
    // QStringLiteral needs PENNOXA_VERSION to expand to a string literal; the #error above stops
    // the build when it is not defined.
    return QStringLiteral("Version ") + QStringLiteral(PENNOXA_VERSION);
}

AboutTab::AboutTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(centred(new Logo(look())));
    auto* name = roleLabel(QStringLiteral("Pennoxa"), "product");
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* version = roleLabel(versionText(), "description");
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    layout->addSpacing(8);
    auto* madeBy = roleLabel(QStringLiteral("Made with ❤️ by"), "description");
    madeBy->setAlignment(Qt::AlignCenter);
    layout->addWidget(madeBy);

    // The address is copied into a QString captured by value, and this is the connection's
    // context, so the connection ends with the tab. The button is appended to links_ before it is
    // returned to the layout.
    const auto opens = [this](QAbstractButton* button, const char* address) {
        const QString target = QString::fromLatin1(address);
        connect(button, &QAbstractButton::clicked, this, [target] { launchUrl(target); });
        links_.append(button);
        return button;
    };
    layout->addWidget(centred(opens(new MakerLogo(look()), product_links::maker)));
    layout->addSpacing(8);
    layout->addWidget(centred(
        opens(new GlyphLink(QStringLiteral("world"), QString::fromLatin1(product_links::siteHost), look()),
            product_links::site)));
    auto* social = new QWidget;
    auto* socialRow = new QHBoxLayout(social);
    socialRow->setContentsMargins(0, 0, 0, 0);
    socialRow->setSpacing(12);
    socialRow->addStretch(1);
    socialRow->addWidget(opens(
        new GlyphLink(QStringLiteral("brand-youtube"), QString(), look()), product_links::videoChannel));
    socialRow->addWidget(
        opens(new GlyphLink(QStringLiteral("brand-x"), QString(), look()), product_links::socialPage));
    socialRow->addStretch(1);
    layout->addWidget(social);
    layout->addWidget(
        centred(opens(new TextLink(QStringLiteral("Privacy Policy"), look()), product_links::privacyPolicy)));
    layout->addSpacing(12);

    auto* licences
        = roleLabel(QStringLiteral("Built with Qt 6 (LGPL-3.0), RapidJSON (MIT) and the Tabler outline "
                                   "icons (MIT, © Paweł Kuna)."),
            "note");
    licences->setObjectName(QStringLiteral("aboutLicences"));
    licences->setWordWrap(true);
    licences->setAlignment(Qt::AlignCenter);
    layout->addWidget(licences);
    layout->addStretch(1);
}

} // namespace pennoxa
