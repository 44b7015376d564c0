/*
 * Applies one of a fixed table of looks to the whole application. Each row gives eight colours and
 * a font family; PaletteOf derives every other palette role from them. SetStyle installs the
 * Fusion style, that palette and that family at a fixed pixel size. The reserved name "Windows"
 * instead restores the style, palette and font that SystemLook captured on its first call, which
 * happens inside the first SetStyle. Active() holds the last name applied.
 */
#include "platform/controls/StyleManager.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <array>

#include "platform/controls/ErrorBox.h"

namespace {

// One row per named style: the colours of the client area and the font. Every
// other palette role is derived from these, so a row is all a style is.
struct TStyleRow {
    // FindRow matches this exactly, case and spaces included, and StyleNames lists the names in
    // table order.
    const char* Name;
    // Colours are strings that QColor parses. Window also decides whether PaletteOf treats the
    // style as dark.
    const char* Window;
    const char* WindowText;
    const char* Base;
    const char* Text;
    const char* Button;
    const char* ButtonText;
    const char* Highlight;
    const char* HighlightedText;
    // QFont takes this by name; when the family is not installed, Qt's font matching substitutes
    // another.
    const char* FontFamily;
};

// clang-format off
constexpr std::array<TStyleRow, 24> kStyles{{
    // name                   window     text       base       text       button     btn text   highlight  hl text    font
    {"Amakrits",              "#2e2c2a", "#ece3d3", "#232120", "#f1e8d8", "#3d3a36", "#ece3d3", "#d9822b", "#1a1208", "Open Sans"},
    {"Amethyst Kamri",        "#ebe4f2", "#2a1d3a", "#fbf8fe", "#24172f", "#d8c9e8", "#2a1d3a", "#8e44ad", "#ffffff", "Cantarell"},
    {"Aqua Graphite",         "#393c40", "#e3ecef", "#2b2e31", "#e8f1f3", "#474b50", "#e3ecef", "#1fb4c9", "#061a1e", "Liberation Sans"},
    {"Aqua Light Slate",      "#dde4ea", "#1d2a34", "#f7fafc", "#17232c", "#c8d3dc", "#1d2a34", "#1e9fbf", "#ffffff", "Open Sans"},
    {"Carbon",                "#252525", "#d9d9d9", "#1a1a1a", "#e2e2e2", "#343434", "#dcdcdc", "#3e7cbf", "#ffffff", "Liberation Sans"},
    {"Cobalt XEMedia",        "#1d2b48", "#e2eaf8", "#141f36", "#e8eefb", "#29395d", "#e2eaf8", "#0047ab", "#ffffff", "Open Sans"},
    {"Cyan Dusk",             "#2c3a41", "#dcf1f4", "#212c32", "#e4f6f8", "#37484f", "#dcf1f4", "#17b3c9", "#04181c", "DejaVu Sans"},
    {"Cyan Night",            "#12171a", "#c6eef4", "#0a0e10", "#cff4f9", "#1e272b", "#c6eef4", "#00a6c4", "#001418", "DejaVu Sans"},
    {"Emerald Light Slate",   "#dfe5e6", "#1b2a25", "#f8fbfa", "#15221d", "#cbd6d3", "#1b2a25", "#1f9d55", "#ffffff", "Open Sans"},
    {"Golden Graphite",       "#34322e", "#efe5c9", "#292724", "#f4ead0", "#43403a", "#efe5c9", "#c9a227", "#1c1604", "Liberation Sans"},
    {"Iceberg Classico",      "#e6f0f6", "#16283a", "#ffffff", "#0f1f2e", "#d2e2ee", "#16283a", "#4a8fc7", "#ffffff", "Liberation Serif"},
    {"Lavender Classico",     "#ece8f4", "#2a2439", "#fdfcff", "#221c30", "#dbd3ea", "#2a2439", "#8f7bc7", "#ffffff", "Liberation Serif"},
    {"Onyx Blue",             "#1c1f24", "#dae2ec", "#13161a", "#e2e9f2", "#292d34", "#dae2ec", "#2d6fd8", "#ffffff", "DejaVu Sans"},
    {"Sapphire Kamri",        "#e4eaf4", "#0f1d38", "#ffffff", "#0b1730", "#cfdaec", "#0f1d38", "#0f52ba", "#ffffff", "Cantarell"},
    {"Sky",                   "#e2f0fb", "#0e2a44", "#ffffff", "#0a2138", "#c8e0f5", "#0e2a44", "#2f96e3", "#ffffff", "Open Sans"},
    {"Slate Classico",        "#c7cdd3", "#1a1f25", "#eef0f2", "#161a1f", "#b4bcc4", "#1a1f25", "#708090", "#ffffff", "Liberation Serif"},
    {"Smokey Quartz Kamri",   "#5b5550", "#eee8e1", "#4a4541", "#f3ede6", "#6a635d", "#eee8e1", "#b8a48c", "#221a12", "Cantarell"},
    {"Turquoise Gray",        "#d3d8d9", "#1d2627", "#f2f5f5", "#182021", "#c0c8c9", "#1d2627", "#1fb2a6", "#ffffff", "DejaVu Sans"},
    {"Windows10",             "#f0f0f0", "#000000", "#ffffff", "#000000", "#e1e1e1", "#000000", "#0078d7", "#ffffff", "Open Sans"},
    {"Windows10 Blue",        "#1b3d6b", "#f2f6fc", "#142f55", "#f5f8fd", "#244d85", "#f2f6fc", "#4aa3ff", "#051a33", "Open Sans"},
    {"Windows10 Dark",        "#202020", "#f2f2f2", "#191919", "#f5f5f5", "#2d2d2d", "#f2f2f2", "#0078d7", "#ffffff", "Open Sans"},
    {"Windows10 Green",       "#1d4a2a", "#eef8f1", "#163b21", "#f2faf4", "#275e37", "#eef8f1", "#3fbf6a", "#062010", "Open Sans"},
    {"Windows10 Purple",      "#3c2a5a", "#f3effa", "#2f1f48", "#f6f2fc", "#4c3570", "#f3effa", "#a26fe3", "#170a2a", "Open Sans"},
    {"Windows10 SlateGray",   "#485361", "#eef2f6", "#3a434f", "#f2f5f8", "#56616f", "#eef2f6", "#8ea4ba", "#111820", "Open Sans"},
}};
// clang-format on

// Height of the client font in pixels, as the window was designed.
constexpr int kFontPixels = 12;

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// setColor(role, colour) sets a role in every colour group; only the Disabled group is overridden
// afterwards.
QPalette PaletteOf(const TStyleRow& row) {
    const QColor window(row.Window), windowText(row.WindowText), base(row.Base), text(row.Text),
        button(row.Button), buttonText(row.ButtonText), highlight(row.Highlight),
        highlightedText(row.HighlightedText);
    // Lightness below 0.5 marks a dark style. Carbon's window #252525 has a lightness of about
    // 0.15.
    const bool dark = window.lightnessF() < 0.5;
    QPalette pal;
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, windowText);
    pal.setColor(QPalette::Base, base);
    // Alternate rows lie halfway between base and window.
    pal.setColor(QPalette::AlternateBase, Mix(base, window, 0.5));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Button, button);
    pal.setColor(QPalette::ButtonText, buttonText);
    pal.setColor(QPalette::BrightText, dark ? QColor("#ff6b6b") : QColor("#c00000"));
    pal.setColor(QPalette::Highlight, highlight);
    pal.setColor(QPalette::HighlightedText, highlightedText);
    // Tooltips take the text area's colours, so they follow the style.
    pal.setColor(QPalette::ToolTipBase, base);
    pal.setColor(QPalette::ToolTipText, text);
    pal.setColor(QPalette::PlaceholderText, Mix(text, base, 0.5));
    // On dark styles the link is 30% brighter than the highlight; on light styles its brightness
    // is divided by 1.2.
    pal.setColor(QPalette::Link, dark ? highlight.lighter(130) : highlight.darker(120));
    // This reads back Link, so it must stay after the line that sets Link.
    pal.setColor(QPalette::LinkVisited, Mix(pal.color(QPalette::Link), windowText, 0.3));
    // The bevel shades sit around the button colour. Dark styles spread them wider: Light at 150%
    // and Dark at 1/1.6, against 115% and 1/1.8 on light styles.
    pal.setColor(QPalette::Light, button.lighter(dark ? 150 : 115));
    pal.setColor(QPalette::Midlight, button.lighter(dark ? 125 : 107));
    pal.setColor(QPalette::Mid, button.darker(dark ? 120 : 130));
    pal.setColor(QPalette::Dark, button.darker(dark ? 160 : 180));
    pal.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Disabled text moves 55% of the way toward the window colour. A text channel of 1.0 on a
    // window channel of 0.0 becomes 0.45.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, Mix(pal.color(role), window, 0.55));
    pal.setColor(QPalette::Disabled, QPalette::Base, Mix(base, window, 0.6));
    pal.setColor(QPalette::Disabled, QPalette::Highlight, Mix(highlight, window, 0.6));
    return pal;
}

// This is a linear, case-sensitive search, so "carbon" is not found; an unknown name gives
// nullptr.
const TStyleRow* FindRow(const QString& name) {
    for (const TStyleRow& row : kStyles)
        if (name == QLatin1String(row.Name))
            return &row;
    return nullptr;
}

// This name is not in kStyles, so SetStyle checks for it before FindRow.
const QString kSystemStyle = QStringLiteral("Windows");

// The look the toolkit started with, taken before the first named style is
// applied, so that "Windows" can bring it back.
struct TSystemLook {
    QString StyleName;
    QPalette Palette;
    QFont Font;
};

// The look is captured once, on the first call; later changes to the application are not seen.
// With no style at that time the name is empty, and restoring it leaves the current style in
// place, because the factory makes no style for that name.
const TSystemLook& SystemLook() {
    static const TSystemLook look{QApplication::style() ? QApplication::style()->name() : QString(),
                                  QApplication::palette(), QApplication::font()};
    return look;
}

// Reads "Windows" until a SetStyle succeeds.
QString& Active() {
    static QString active = kSystemStyle;
    return active;
}

// Skipping a style already in use avoids replacing the style object and repolishing every widget.
// An unknown name leaves the current style.
void UseQtStyle(const QString& name) {
    if (QApplication::style() &&
        QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0)
        return;
    if (QStyle* style = QStyleFactory::create(name))
        QApplication::setStyle(style);
}

} // namespace

// Gives "Windows" followed by the 24 table names, 25 in all.
QStringList TStyleManager::StyleNames() {
    QStringList names{kSystemStyle};
    for (const TStyleRow& row : kStyles)
        names << QLatin1String(row.Name);
    return names;
}

QString TStyleManager::ActiveStyleName() {
    return Active();
}

void TStyleManager::SetStyle(const QString& name) {
    // Taken first, so the capture precedes any change this call makes.
    const TSystemLook& system = SystemLook();
    if (name == kSystemStyle) {
        UseQtStyle(system.StyleName);
        QApplication::setPalette(system.Palette);
        QApplication::setFont(system.Font);
        Active() = kSystemStyle;
        return;
    }
    const TStyleRow* row = FindRow(name);
    // This throws before anything is changed, so the current look stays; TrySetStyle relies on
    // that.
    if (!row)
        throw EStyleNotFound(
            QStringLiteral("Style '%1' not found").arg(name).toLocal8Bit().toStdString());
    // Fusion draws every control from the palette, so the style's colours show.
    UseQtStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(PaletteOf(*row));
    QFont font(QString::fromLatin1(row->FontFamily));
    // A pixel size, not a point size, as kFontPixels states.
    font.setPixelSize(kFontPixels);
    QApplication::setFont(font);
    // Set last, so the name changes only when the style has been applied.
    Active() = name;
}

// Catches only EStyleNotFound. Its message goes out through the local 8-bit encoding and is read
// back the same way.
bool TStyleManager::TrySetStyle(const QString& name, bool showErrorDialog) {
    try {
        SetStyle(name);
        return true;
    } catch (const EStyleNotFound& e) {
        if (showErrorDialog)
            ShowErrorBox(QString::fromLocal8Bit(e.what()), TErrorBoxButton::Close);
        return false;
    }
}
