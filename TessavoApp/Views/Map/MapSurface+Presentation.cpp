#include "Views/Map/MapSurface.h"

#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

// How the map's frame reaches the window: a painted texture on OpenGL, strips and box pieces on the software
// backend.

namespace tessavo {

namespace {

// Rows of the frame a strip of the software backend's window covers, in device pixels.
constexpr int stripRows = 32;
// Rows of the blocks the bands' layer is cut into, in device pixels.
constexpr int bandBlockRows = 16;
// Boxes the window is handed as pieces of their own over the strips: at most this many, none wider than three
// quarters of the frame (the window's own bookkeeping grows with every piece it repaints).
constexpr std::size_t boxPieces = 96;
// Columns between the bands' patches in a strip's rows that still go to the window in one box with them.
constexpr int bandBoxGap = 32;
// Equal columns a patch of the bands' layer, and a run of a row's pixels blended, goes on over.
constexpr int bandPatchGap = 8;
constexpr int bandRunGap = 4;

// `count` pixels of `from` moved towards those of `to` by `level` (0 to 256), into `out`; equal pixels stay exactly as
// they are (their weights sum to 256). No branch, so that the loop is vectorised.
void blendBetween(QRgb* out, const QRgb* from, const QRgb* to, int count, std::uint32_t level) {
    const std::uint32_t keep = 256 - level;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t a = from[i], b = to[i];
        const std::uint32_t redBlue = (((a & 0xff00ff) * keep + (b & 0xff00ff) * level) >> 8) & 0xff00ff;
        const std::uint32_t alphaGreen = ((a >> 8 & 0xff00ff) * keep + (b >> 8 & 0xff00ff) * level) & 0xff00ff00;
        out[i] = redBlue | alphaGreen;
    }
}

// A piece of what the window shows on the software backend: its own copy of some pixels, laid while the main
// thread waits and painted into the window by the backend's painter. Marked dirty only when its pixels changed,
// so the backend repaints and sends on nothing else. The window is covered by horizontal strips, with pieces of
// their own over the boxes that change while the rest keeps still. The pixels are opaque: a piece keeps them
// without alpha, so that the backend copies it into the window rather than blending it.
class FramePiece final : public QSGRenderNode {
public:
    FramePiece(QQuickWindow* window, const QRect& device, double ratio)
        : window_(window), device_(device), image_(device.size(), QImage::Format_RGB32),
          area_(QPointF(device.topLeft()) / ratio, QSizeF(device.size()) / ratio) {}

    const QRect& device() const { return device_; }
    // The piece's pixels over the device row `y` from column `x`.
    QRgb* pixels(int y, int x) {
        return reinterpret_cast<QRgb*>(image_.scanLine(y - device_.top())) + (x - device_.left());
    }
    void changed() { markDirty(QSGNode::DirtyMaterial); }

    StateFlags changedStates() const override { return {}; }
    RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
    QRectF rect() const override { return area_; }
    void render(const RenderState* state) override {
        auto* painter = static_cast<QPainter*>(
            window_->rendererInterface()->getResource(window_, QSGRendererInterface::PainterResource));
        if (!painter) return;
        // The clip is in the window's coordinates: set before the node's own transform.
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setTransform(matrix()->toTransform());
        painter->setOpacity(inheritedOpacity());
        painter->drawImage(area_, image_);
    }

private:
    QQuickWindow* window_;
    QRect device_;
    QImage image_;
    QRectF area_;
};

}  // namespace

void MapSurface::findBandPatches(const std::vector<RasterRows>& rows, const std::vector<RasterRows>& live) {
    // Per block of rows, in the columns drawn again there less the rows drawn with the bands as they stand, the runs
    // of each row's columns where the two levels differ and the patches they make up (the columns where any row of
    // the block differs), a run or patch going on over short gaps; the block's runs and patches in its other columns
    // stay as they were.
    const int width = frame_.width(), height = frame_.height();
    const int ratio = int(std::lround(frame_.devicePixelRatio()));
    const int blocks = (height + bandBlockRows - 1) / bandBlockRows;
    bandBlocks_.resize(std::size_t(blocks));
    std::vector<char> differs(std::size_t(width), 0);
    for (int block = 0; block < blocks; ++block) {
        const int first = block * bandBlockRows, end = std::min(first + bandBlockRows, height);
        std::vector<RasterRows> scope;
        for (const RasterRows& r : rows)
            if (r.begin < end && r.end > first) {
                const int from = std::clamp(r.left, 0, width), to = std::clamp(r.right, from, width);
                if (to > from) scope.push_back({first, end, from, to});
            }
        if (scope.empty()) continue;
        std::sort(scope.begin(), scope.end(),
                  [](const RasterRows& a, const RasterRows& b) { return a.left < b.left; });
        // Calls `keep(left, right)` for the parts of the columns [left, right) outside the scope.
        const auto outsideScope = [&](int left, int right, auto&& keep) {
            for (const RasterRows& cut : scope) {
                if (cut.left >= right) break;
                if (cut.right <= left) continue;
                if (cut.left > left) keep(left, cut.left);
                left = std::max(left, cut.right);
            }
            if (left < right) keep(left, right);
        };
        BandBlock& last = bandBlocks_[std::size_t(block)];
        BandBlock next;
        for (const QRect& patch : last.patches)
            outsideScope(patch.left(), patch.right() + 1, [&](int left, int right) {
                next.patches.push_back(QRect(left, patch.top(), right - left, patch.height()));
            });
        const auto addRun = [&](int y, int left, int right, const QRgb* low, const QRgb* high) {
            next.runs.push_back({y, left, right, int(next.low.size())});
            next.low.insert(next.low.end(), low, low + (right - left));
            next.high.insert(next.high.end(), high, high + (right - left));
        };
        for (const BandRun& run : last.runs)
            outsideScope(run.left, run.right, [&](int left, int right) {
                const std::size_t at = std::size_t(run.at + left - run.left);
                addRun(run.y, left, right, last.low.data() + at, last.high.data() + at);
            });
        for (const RasterRows& part : rowsOutside(scope, live)) {
            // Live parts and the boxes drawn again end on whole logical pixels, so the pieces here do too.
            const int from = std::clamp(part.left, 0, width), to = std::clamp(part.right, from, width);
            std::fill(differs.begin() + from, differs.begin() + to, 0);
            for (int y = part.begin; y < part.end; ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(frame_.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(bandFrame_.constScanLine(y));
                for (int x = from; x < to; ++x) {
                    if (a[x] == b[x]) continue;
                    int last = x;
                    for (int next = x + 1; next < to && next <= last + bandRunGap; ++next)
                        if (a[next] != b[next]) last = next;
                    addRun(y, x, last + 1, a + x, b + x);
                    // The gaps a run spans are shorter than those a patch spans: marking them leaves the patches
                    // as they are.
                    std::fill(differs.begin() + x, differs.begin() + last + 1, 1);
                    x = last;
                }
            }
            for (int x = from; x < to;) {
                if (!differs[std::size_t(x)]) {
                    ++x;
                    continue;
                }
                int last = x;
                for (int next = x + 1; next < to && next <= last + bandPatchGap; ++next)
                    if (differs[std::size_t(next)]) last = next;
                // Whole logical pixels.
                const int left = x / ratio * ratio, right = std::min((last / ratio + 1) * ratio, to);
                next.patches.push_back(QRect(left, part.begin, right - left, part.end - part.begin));
                x = right;
            }
        }
        last = std::move(next);
    }
}

void MapSurface::paint(QPainter* painter) {
    // Runs while the main thread waits: the frame is not being drawn.
    if (frame_.isNull()) return;
    painter->drawImage(QRectF(0, 0, width(), height()), frame_);
    if (!bandLayer_) return;
    painter->setOpacity(bandPulse_.value_or(0));
    const double ratio = frame_.devicePixelRatio();
    for (const BandBlock& block : bandBlocks_)
        for (const QRect& patch : block.patches)
            painter->drawImage(QRectF(QPointF(patch.topLeft()) / ratio, QSizeF(patch.size()) / ratio), bandFrame_, patch);
}

QSGNode* MapSurface::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    std::vector<RasterRows> shownRows = std::exchange(rowsToShow_, {});
    QQuickWindow* win = window();
    if (!win || win->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return QQuickPaintedItem::updatePaintNode(old, data);
    if (frame_.isNull()) {
        delete old;
        return nullptr;
    }
    // No frame drawn since the pieces were laid: they show it already.
    if (old && !frameUnshown_) return old;
    frameUnshown_ = false;
    // Strips of whole device rows under the boxes' pieces; a new size (or ratio) lays them out again and all of
    // them take the frame.
    const double ratio = frame_.devicePixelRatio();
    const QSize size = frame_.size();
    const auto piece = [](QSGNode* node) { return static_cast<FramePiece*>(node); };
    if (old) {
        const QSGNode* strips = old->firstChild();
        if (piece(strips->lastChild())->device().bottom() != size.height() - 1 ||
            piece(strips->firstChild())->device().width() != size.width() ||
            piece(strips->firstChild())->rect().width() != size.width() / ratio) {
            delete old;
            old = nullptr;
        }
    }
    QSGNode* root = old;
    if (!root) {
        root = new QSGNode;
        auto* strips = new QSGNode;
        for (int first = 0; first < size.height(); first += stripRows)
            strips->appendChildNode(
                new FramePiece(win, QRect(0, first, size.width(), std::min(stripRows, size.height() - first)), ratio));
        root->appendChildNode(strips);
        root->appendChildNode(new QSGNode);
        shownRows.assign(1, RasterRows{0, size.height()});
    }
    // Bands blended into the pieces before and none now: all of them take the frame.
    if (bandsShown_ && !bandLayer_) shownRows.assign(1, RasterRows{0, size.height()});
    bandsShown_ = bandLayer_;
    QSGNode* strips = root->firstChild();
    QSGNode* boxes = root->lastChild();

    // What the window shows: the frame, and where the bands' two levels differ their blend at the bands' level.
    const std::uint32_t level = std::uint32_t(std::clamp(std::lround(bandPulse_.value_or(0) * 256), 0L, 256L));
    const auto copyFrame = [&](FramePiece* into, const QRect& box) {
        const QRect area = box & into->device() & frame_.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memcpy(into->pixels(y, area.left()),
                        reinterpret_cast<const QRgb*>(frame_.constScanLine(y)) + area.left(),
                        std::size_t(area.width()) * sizeof(QRgb));
    };
    // Calls `each(runs, run, left, right)` for the bands' runs in `area`, narrowed to its columns [left, right).
    const auto runsIn = [&](const QRect& area, auto&& each) {
        for (int block = area.top() / bandBlockRows;
             block <= area.bottom() / bandBlockRows && block < int(bandBlocks_.size()); ++block)
            for (const BandRun& run : bandBlocks_[std::size_t(block)].runs) {
                const int left = std::max(run.left, area.left()), right = std::min(run.right, area.right() + 1);
                if (run.y >= area.top() && run.y <= area.bottom() && left < right)
                    each(bandBlocks_[std::size_t(block)], run, left, right);
            }
    };
    const auto blendBands = [&](FramePiece* into, const QRect& box) {
        const QRect area = box & into->device() & frame_.rect();
        if (!bandLayer_ || area.isEmpty()) return;
        runsIn(area, [&](const BandBlock& runs, const BandRun& run, int left, int right) {
            const std::size_t at = std::size_t(run.at + left - run.left);
            blendBetween(into->pixels(run.y, left), runs.low.data() + at, runs.high.data() + at, right - left, level);
        });
    };
    const auto lay = [&](FramePiece* into, const QRect& box) {
        copyFrame(into, box);
        blendBands(into, box);
    };
    const auto stripsUnder = [&](const QRect& box, auto&& each) {
        for (QSGNode* node = strips->firstChild(); node; node = node->nextSibling())
            if (piece(node)->device().intersects(box)) each(piece(node));
    };

    // The boxes that changed: those drawn again and, while the bands pulse, the boxes their patches make up in
    // each strip's rows.
    std::vector<QRect> shownBoxes;
    for (const RasterRows& rows : shownRows)
        if (const QRect box = boxIn(rows, size); !box.isEmpty()) shownBoxes.push_back(box);
    const std::size_t drawnBoxes = shownBoxes.size();
    if (bandLayer_) {
        // A span of patches, narrowed to the rows where its runs lie (whole logical rows).
        const int whole = std::max(1, int(std::lround(ratio)));
        const auto addSpan = [&](const QRect& span) {
            int top = span.bottom() + 1, bottom = span.top() - 1;
            runsIn(span, [&](const BandBlock&, const BandRun& run, int, int) {
                top = std::min(top, run.y);
                bottom = std::max(bottom, run.y);
            });
            if (bottom < top) return;
            top = std::max(span.top(), top / whole * whole);
            bottom = std::min(span.bottom(), (bottom / whole + 1) * whole - 1);
            shownBoxes.push_back(QRect(span.left(), top, span.width(), bottom - top + 1));
        };
        for (int first = 0; first < size.height(); first += stripRows) {
            std::vector<QRect> spans;
            const int end = std::min(first + stripRows, size.height());
            const int blocks = std::min(int(bandBlocks_.size()), (end + bandBlockRows - 1) / bandBlockRows);
            for (int block = first / bandBlockRows; block < blocks; ++block) {
                const std::vector<QRect>& patches = bandBlocks_[std::size_t(block)].patches;
                spans.insert(spans.end(), patches.begin(), patches.end());
            }
            std::sort(spans.begin(), spans.end(),
                      [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
            QRect span;
            for (const QRect& patch : spans) {
                if (!span.isNull() && patch.left() > span.right() + bandBoxGap) {
                    addSpan(span);
                    span = QRect();
                }
                span = span.isNull() ? patch : span.united(patch);
            }
            if (!span.isNull()) addSpan(span);
        }
    }
    // Narrow enough, a box gets a piece of its own (one for each box), so that the window repaints and sends on just
    // that: the strips under such a piece keep older pixels there. The others go to the strips.
    std::vector<QRect> wantedBoxes;
    std::size_t narrow = 0;
    for (const QRect& box : shownBoxes) {
        if (box.width() * 4 <= size.width() * 3 && narrow++ < boxPieces) {
            if (std::find(wantedBoxes.begin(), wantedBoxes.end(), box) == wantedBoxes.end()) wantedBoxes.push_back(box);
            continue;
        }
        stripsUnder(box, [&](FramePiece* strip) {
            lay(strip, box);
            strip->changed();
        });
    }
    // A box's piece is kept while its box changes, or nothing that changed meets it; one that goes gives its pixels
    // back to the strips under it, which the window repaints there as the piece leaves.
    std::vector<char> boxKept(wantedBoxes.size(), 0);
    const bool crowded = std::size_t(boxes->childCount()) > 2 * boxPieces;
    for (QSGNode* node = boxes->firstChild(); node;) {
        FramePiece* kept = piece(node);
        node = node->nextSibling();
        const auto at =
            std::size_t(std::find(wantedBoxes.begin(), wantedBoxes.end(), kept->device()) - wantedBoxes.begin());
        if (at < wantedBoxes.size() && !boxKept[at]) {
            // The piece shows the last frame: only the boxes drawn again are copied, and the bands blended again.
            boxKept[at] = 1;
            for (std::size_t i = 0; i < drawnBoxes; ++i) copyFrame(kept, shownBoxes[i]);
            blendBands(kept, kept->device());
            kept->changed();
            continue;
        }
        const bool met = std::any_of(shownBoxes.begin(), shownBoxes.end(),
                                     [&](const QRect& box) { return box.intersects(kept->device()); });
        if (!met && !crowded) continue;
        stripsUnder(kept->device(), [&](FramePiece* strip) { lay(strip, kept->device()); });
        boxes->removeChildNode(kept);
        delete kept;
    }
    for (std::size_t i = 0; i < wantedBoxes.size(); ++i)
        if (!boxKept[i]) {
            auto* added = new FramePiece(win, wantedBoxes[i], ratio);
            lay(added, wantedBoxes[i]);
            boxes->appendChildNode(added);
        }
    return root;
}

}  // namespace tessavo
