#include "ui/theme/FixedColors.h"

namespace rq::theme {

namespace {

constexpr QRgb danger = 0xef4444;
constexpr QRgb positive = 0x10b981;
constexpr QRgb blue = 0x3b82f6;

// The background behind a delete button's red text: the same red, a tenth as strong.
constexpr double dangerSoftAlpha = 0.1;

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

QString fixedColorValue(const QString &name)
{
    if (name == QLatin1String("--danger"))
        return dangerColor().name();
    if (name == QLatin1String("--danger-soft"))
        return cssRgba(danger, dangerSoftAlpha);
    if (name == QLatin1String("--positive"))
        return positiveColor().name();
    if (name == QLatin1String("--blue-5"))
        return cssRgba(blue, 0.05);
    if (name == QLatin1String("--blue-10"))
        return cssRgba(blue, 0.1);
    if (name == QLatin1String("--blue-30"))
        return cssRgba(blue, 0.3);
    return {};
}

} // namespace rq::theme
