#pragma once
// A QR code of `text`, drawn as whole-pixel squares at any size, so it stays
// sharp wherever the window places it, on white with at least two modules of
// light margin. Nothing is drawn when the text cannot be encoded.

#include <QtQml/qqmlregistration.h>
#include <QQuickPaintedItem>
#include <QString>

#include <vector>

namespace pelnor {

class QrCode : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Modules per side without the margin; 0 when nothing is encoded.
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit QrCode(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int modules() const { return m_size; }
    // Whether the module at (x, y) is dark.
    bool dark(int x, int y) const { return m_dark[static_cast<std::size_t>(y * m_size + x)]; }

    void paint(QPainter* painter) override;

signals:
    void textChanged();

private:
    QString m_text;
    int m_size = 0;
    std::vector<bool> m_dark;
};

}  // namespace pelnor
