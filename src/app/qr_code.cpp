#include "qr_code.hpp"

#include "desktop/qr_code.hpp"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace pelnor {
namespace {

// The light margin that the module size leaves over comes on top, and the
// window draws the code on a white card: two modules are plenty for cameras.
constexpr int quietModules = 2;

}  // namespace

QrCode::QrCode(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setOpaquePainting(true);
}

void QrCode::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    const QByteArray bytes = text.toUtf8();
    const auto matrix = text.isEmpty() ? std::nullopt : encodeQr(std::string_view(bytes.constData(), bytes.size()));
    m_size = matrix ? matrix->size : 0;
    m_dark = matrix ? matrix->dark : std::vector<bool>{};
    emit textChanged();
    update();
}

void QrCode::paint(QPainter* painter) {
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (m_size == 0) return;
    // Whole device pixels per module: no module edge falls inside a pixel.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int side = static_cast<int>(std::floor(std::min(width(), height()) * ratio));
    const int module = std::max(1, side / (m_size + 2 * quietModules));
    const int offset = (side - module * m_size) / 2;
    painter->save();
    painter->scale(1 / ratio, 1 / ratio);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size;) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m_size && dark(end, y)) ++end;  // a run of dark modules is one rectangle
            painter->fillRect(offset + x * module, offset + y * module, (end - x) * module, module, Qt::black);
            x = end;
        }
    }
    painter->restore();
}

}  // namespace pelnor
