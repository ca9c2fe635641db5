/*
 * Holds the colours that stay the same in both themes as RGB constants, and hands them out as
 * QColor values or, by style-sheet name, as CSS text. Plain names resolve to a hex name. The
 * translucent ones resolve to an rgba() string built from the same constant and a fixed alpha, so
 * each colour is written only once.
 */
#include "ui/theme/FixedColors.h"

namespace rq::theme {

namespace {

constexpr QRgb danger = 0xef4444;
constexpr QRgb positive = 0x10b981;
constexpr QRgb blue = 0x3b82f6;
constexpr QRgb arrowGrey = 0x777777;
// Text and icons on an accent fill.
constexpr QRgb onAccent = 0xffffff;
constexpr QRgb ink = 0x000000;
// The page shown when building the interface failed: red text on white, whatever the theme.
constexpr QRgb errorPage = 0xffffff;
constexpr QRgb errorText = 0xff0000;

// The background behind a delete button's red text: the same red, a tenth as strong.
constexpr double dangerSoftAlpha = 0.1;

// Writes the red, green and blue channels as 0 to 255 integers and alpha as a 0 to 1 fraction, for
// example rgba(r, g, b, 0.1); the alpha byte of rgb is not read.
QString cssRgba(QRgb rgb, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb)).arg(alpha);
}

} // namespace

QColor dangerColor()
{
    return QColor(danger);
}

QColor positiveColor()
{
    return QColor(positive);
}

QColor signalRedColor()
{
    // Parsed from the header's hex text, signalRed, rather than from a QRgb constant.
    return QColor(QLatin1String(signalRed));
}

QColor arrowGreyColor()
{
    return QColor(arrowGrey);
}

QColor onAccentColor()
{
    return QColor(onAccent);
}

QColor inkColor()
{
    return QColor(ink);
}

QColor shadeColor(int alpha)
{
    // The channels stay black; only alpha, from 0 to 255, varies.
    return QColor(0, 0, 0, alpha);
}

// Matches the whole name, case included, and needs the leading dashes. Any other name gives an
// empty string.
QString fixedColorValue(const QString &name)
{
    if (name == QLatin1String("--danger"))
        return dangerColor().name();
    // The same red as --danger, but a tenth as strong.
    if (name == QLatin1String("--danger-soft"))
        return cssRgba(danger, dangerSoftAlpha);
    if (name == QLatin1String("--positive"))
        return positiveColor().name();
    // The blue at 5, 10 and 30 per cent, as the names say.
    if (name == QLatin1String("--blue-5"))
        return cssRgba(blue, 0.05);
    if (name == QLatin1String("--blue-10"))
        return cssRgba(blue, 0.1);
    if (name == QLatin1String("--blue-30"))
        return cssRgba(blue, 0.3);
    if (name == QLatin1String("--signal-red"))
        return signalRedColor().name();
    if (name == QLatin1String("--arrow-grey"))
        return arrowGreyColor().name();
    if (name == QLatin1String("--on-accent"))
        return onAccentColor().name();
    if (name == QLatin1String("--on-accent-20"))
        return cssRgba(onAccent, 0.2);
    if (name == QLatin1String("--on-accent-80"))
        return cssRgba(onAccent, 0.8);
    if (name == QLatin1String("--ink"))
        return inkColor().name();
    // errorPage and errorText have no function of their own; these two names are the only way to
    // reach them.
    if (name == QLatin1String("--error-page"))
        return QColor(errorPage).name();
    if (name == QLatin1String("--error-text"))
        return QColor(errorText).name();
    return {};
}

} // namespace rq::theme
