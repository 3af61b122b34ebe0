/*
 * Builds the Help page as a column of four link cards, and clicking a card opens its address with
 * launchUrl. LinkCard paints the whole card itself: a rounded background that changes on hover, an
 * accent-tinted icon tile, a title and subtitle, and a chevron on the right. The cards are kept in
 * cards_ in table order for the cards() accessor.
 */
#include "widgets/settings/HelpTab.h"

#include "models/SettingsState.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/settings/ProductLinks.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsTabRules.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

class LinkCard : public QAbstractButton {
public:
    LinkCard(const QString& icon, const QString& title, const QString& subtitle, const SettingsLook& look)
        : icon_(icon)
        , subtitle_(subtitle)
        , look_(look)
    {
        setText(title);
        setAccessibleName(title);
        setCursor(Qt::PointingHandCursor);
        // The fixed 64-pixel height matches the paint layout: a 36-pixel tile with 14 pixels above
        // and below it.
        setFixedHeight(64);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, rect(), 12, underMouse() ? look_.hoverFill() : look_.card(), look_.border());
        painter.setPen(Qt::NoPen);
        painter.setBrush(look_.accentAt(0.15));
        painter.drawRoundedRect(QRectF(14, 14, 36, 36), 10, 10);
        outline_icons::paint(painter, icon_, QRectF(14, 14, 36, 36), QColor::fromRgba(look_.accent), 20);
        QFont font = this->font();
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(look_.text());
        // The text column starts at x 64 and is width() − 110 wide, so it ends 46 pixels before
        // the right edge, clear of the chevron that starts 40 from it. A 400-wide card gives text
        // from 64 to 354 and the chevron from 360.
        painter.drawText(QRect(64, 12, width() - 110, 22), Qt::AlignLeft | Qt::AlignVCenter, text());
        font.setPixelSize(12);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(look_.mutedText());
        painter.drawText(QRect(64, 33, width() - 110, 18), Qt::AlignLeft | Qt::AlignVCenter, subtitle_);
        outline_icons::paint(painter, QStringLiteral("chevron-right"), QRectF(width() - 40, 20, 24, 24),
            look_.mutedText(), 18);
    }

private:
    QString icon_;
    QString subtitle_;
    const SettingsLook& look_;
};

} // namespace

HelpTab::HelpTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    struct Link {
        const char* icon;
        const char* title;
        const char* subtitle;
        const char* address;
    };
    // Each row supplies the icon name, title, subtitle and address for one card.
    const Link links[] = {
        { "book", "User Guide", "Learn how to use Pennoxa", product_links::userGuide },
        { "message-question", "FAQ", "Frequently asked questions", product_links::faq },
        { "headset", "Contact Support", "Get help with any issues", product_links::support },
        { "file-text", "EULA", "Read our End User License Agreement", product_links::eula },
    };
    for (const Link& link : links) {
        auto* card = new LinkCard(QString::fromLatin1(link.icon), QString::fromUtf8(link.title),
            QString::fromUtf8(link.subtitle), look());
        const QString address = QString::fromLatin1(link.address);
        // The address is converted once and captured by value, so the handler does not point into
        // this local table.
        connect(card, &QAbstractButton::clicked, this, [address] { launchUrl(address); });
        layout->addWidget(card);
        cards_.append(card);
    }
    layout->addStretch(1);
}

} // namespace pennoxa
