#include "qr_code.hpp"

#include <QPainter>
#include <QQuickWindow>

#include <qrencode.h>

#include <algorithm>
#include <cmath>

namespace pelnor {
namespace {

// The light margin that the module size leaves over comes on top, and the
// window draws the code on a white card: two modules are plenty for cameras.
constexpr int quietModules = 2;

}  // namespace

std::vector<bool> encodeQr(const QByteArray& text, int& size) {
    size = 0;
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.constData()), 0, QR_ECLEVEL_M);
    if (!code) return {};
    size = code->width;
    std::vector<bool> dark(static_cast<std::size_t>(size * size));
    for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return dark;
}

QrCode::QrCode(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(false);
    setOpaquePainting(true);
}

void QrCode::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    m_dark = text.isEmpty() ? std::vector<bool>{} : encodeQr(text.toUtf8(), m_size);
    if (m_dark.empty()) m_size = 0;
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
