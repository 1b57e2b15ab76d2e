#include "Views/Map/MapSurface.h"

#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cstring>

// How the map's frame reaches the window: a painted texture on OpenGL, strips and band pieces on the software
// backend.

namespace tessavo {

namespace {

// Rows of the frame a strip of the software backend's window covers, in device pixels.
constexpr int stripRows = 32;
// Rows of the blocks the bands' layer is cut into, in device pixels.
constexpr int bandBlockRows = 16;

// A piece of the map's frame on the software backend: its own copy of some pixels of a frame, taken while the
// main thread waits, painted into the window by the backend's painter at a level of opacity. Marked dirty only
// when its pixels or its level changed, so the backend repaints and sends on nothing else. The frame reaches
// the window as horizontal strips; the home bases' pulsing bands as small pieces over them.
class FramePiece final : public QSGRenderNode {
public:
    FramePiece(QQuickWindow* window, const QRect& device, double ratio)
        : window_(window), device_(device),
          area_(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio) {}

    const QRect& device() const { return device_; }

    void take(const QImage& frame) {
        const QRect from = device_ & frame.rect();
        if (image_.size() != device_.size() || image_.format() != frame.format())
            image_ = QImage(device_.size(), frame.format());
        for (int y = 0; y < from.height(); ++y)
            std::memcpy(image_.scanLine(y), frame.constScanLine(from.top() + y) + from.left() * 4,
                        std::size_t(from.width()) * 4);
        markDirty(QSGNode::DirtyMaterial);
    }
    void setLevel(double level) {
        if (level == level_) return;
        level_ = level;
        markDirty(QSGNode::DirtyMaterial);
    }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override {
        return level_ >= 1 ? BoundedRectRendering | OpaqueRendering : BoundedRectRendering;
    }
    QRectF rect() const override { return area_; }
    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
        if (!painter) return;
        // The clip is in the window's coordinates: set before the node's own transform.
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity() * level_);
        painter->drawImage(area_, image_);
    }

private:
    QQuickWindow* window_;
    QRect device_;
    QRectF area_;
    QImage image_;
    double level_ = 1;
};

}  // namespace

void MapSurface::findBandPatches(const std::vector<RasterRows>& rows, const std::vector<RasterRows>& live) {
    // Per block of rows, less the rows drawn with the bands as they stand, the runs of columns where the two levels
    // differ, a run going on over short gaps.
    const int width = frame_.width(), height = frame_.height();
    const int ratio = int(std::lround(frame_.devicePixelRatio()));
    const int blocks = (height + bandBlockRows - 1) / bandBlockRows;
    bandPatches_.resize(std::size_t(blocks));
    std::vector<char> differs(static_cast<std::size_t>(width), 0);
    for (int block = 0; block < blocks; ++block) {
        const int first = block * bandBlockRows, end = std::min(first + bandBlockRows, height);
        if (!anyMeets(rows, first, end)) continue;
        std::vector<QRect>& patches = bandPatches_[std::size_t(block)];
        patches.clear();
        for (const RasterRows& part : rowsOutside({{first, end}}, live)) {
            // Live parts end on whole logical pixels, so the pieces here do too.
            const int from = std::clamp(part.left, 0, width), to = std::clamp(part.right, from, width);
            std::fill(differs.begin(), differs.end(), 0);
            for (int y = part.begin; y < part.end; ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(frame_.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(bandFrame_.constScanLine(y));
                for (int x = from; x < to; ++x) differs[std::size_t(x)] |= char(a[x] != b[x]);
            }
            for (int x = from; x < to;) {
                if (!differs[std::size_t(x)]) {
                    ++x;
                    continue;
                }
                int last = x;
                for (int next = x + 1; next < to && next <= last + 8; ++next)
                    if (differs[std::size_t(next)]) last = next;
                // Whole logical pixels.
                const int left = x / ratio * ratio, right = std::min((last / ratio + 1) * ratio, to);
                patches.push_back(QRect(left, part.begin, right - left, part.end - part.begin));
                x = right;
            }
        }
    }
    bandRowsToShow_.insert(bandRowsToShow_.end(), rows.begin(), rows.end());
}

void MapSurface::paint(QPainter* painter) {
    // Runs while the main thread waits: the frame is not being drawn.
    if (frame_.isNull()) return;
    painter->drawImage(QRectF(0, 0, width(), height()), frame_);
    if (!bandLayer_) return;
    painter->setOpacity(bandLevel_);
    const double ratio = frame_.devicePixelRatio();
    for (const auto& patches : bandPatches_)
        for (const QRect& patch : patches)
            painter->drawImage(QRectF(QPointF(patch.topLeft()) / ratio, QSizeF(patch.size()) / ratio), bandFrame_, patch);
}

QSGNode* MapSurface::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    std::vector<RasterRows> rows, bandRows;
    rows.swap(rowsToShow_);
    bandRows.swap(bandRowsToShow_);
    QQuickWindow* win = window();
    if (!win || win->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(old, data);
    if (frame_.isNull()) {
        delete old;
        return nullptr;
    }
    // Strips of whole device rows under the bands' pieces; a new size (or ratio) lays them out again and all of
    // them take the frame.
    const double ratio = frame_.devicePixelRatio();
    const int count = (frame_.height() + stripRows - 1) / stripRows;
    const auto piece = [](QSGNode* node) { return static_cast<FramePiece*>(node); };
    if (old) {
        const QSGNode* strips = old->firstChild();
        if (strips->childCount() != count || piece(strips->lastChild())->device().bottom() != frame_.height() - 1 ||
            piece(strips->firstChild())->device().width() != frame_.width() ||
            piece(strips->firstChild())->rect().width() != frame_.width() / ratio) {
            delete old;
            old = nullptr;
        }
    }
    QSGNode* root = old;
    if (!root) {
        root = new QSGNode;
        auto* strips = new QSGNode;
        for (int first = 0; first < frame_.height(); first += stripRows) {
            auto* strip = new FramePiece(win, QRect(0, first, frame_.width(), std::min(stripRows, frame_.height() - first)), ratio);
            strips->appendChildNode(strip);
        }
        root->appendChildNode(strips);
        root->appendChildNode(new QSGNode);
        rows = bandRows = {{0, frame_.height()}};
    }
    for (QSGNode* node = root->firstChild()->firstChild(); node; node = node->nextSibling())
        if (anyMeets(rows, piece(node)->device().top(), piece(node)->device().bottom() + 1)) piece(node)->take(frame_);

    // The bands' pieces: those still where they were are kept (and take the rows drawn again), the others come
    // and go.
    QSGNode* pieces = root->lastChild();
    std::set<std::tuple<int, int, int, int>> wanted;
    if (bandLayer_)
        for (const auto& patches : bandPatches_)
            for (const QRect& r : patches) wanted.emplace(r.top(), r.left(), r.width(), r.height());
    for (QSGNode* node = pieces->firstChild(); node;) {
        FramePiece* kept = piece(node);
        node = node->nextSibling();
        const QRect& r = kept->device();
        if (wanted.erase(std::tuple(r.top(), r.left(), r.width(), r.height()))) {
            if (anyMeets(bandRows, r.top(), r.bottom() + 1)) kept->take(bandFrame_);
            kept->setLevel(bandLevel_);
        } else {
            pieces->removeChildNode(kept);
            delete kept;
        }
    }
    for (const auto& [top, left, width, height] : wanted) {
        auto* added = new FramePiece(win, QRect(left, top, width, height), ratio);
        added->take(bandFrame_);
        added->setLevel(bandLevel_);
        pieces->appendChildNode(added);
    }
    return root;
}

}  // namespace tessavo
