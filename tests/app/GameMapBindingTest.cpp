// The game's board on the map: the view model behind a map surface, drawn through the surface's board painter.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include "GameViewModelTestSupport.h"
#include "Services/HexInteractionStateMachine.h"
#include "ViewModels/GameMapHost.h"
#include "Views/GameMapBinding.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexMapCoordinator.h"
#include "Views/Map/MapSurface.h"
#include "support/Screenshots.h"

using namespace tessavo;
using namespace tessavo::testing;

namespace TESSAVO_FILE_LOCAL {

QImage frameOf(MapSurface& surface) {
    QImage image(QSize(900, 640), QImage::Format_ARGB32_Premultiplied);
    surface.renderFrame(image);
    return image;
}

using test_support::saveScreenshot;

TEST(GameMapBinding, DrawsTheSavedWorldsBoardOverTheMapAndFollowsTheViewModel) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& viewModel = harness.start();
    ASSERT_FALSE(viewModel.isPlacingHomeBase());
    MapSurface surface;
    surface.setSize(QSizeF(900, 640));
    GameMapBinding binding;
    // Any other object is no view model to the binding: the board is not put on the map.
    QObject stranger;
    binding.setViewModel(&stranger);
    binding.setSurface(&surface);
    EXPECT_EQ(binding.viewModel(), nullptr);
    EXPECT_FALSE(binding.isAttached());
    binding.setSurface(nullptr);
    binding.setViewModel(&viewModel);
    EXPECT_FALSE(binding.isAttached());
    binding.setSurface(&surface);
    ASSERT_TRUE(binding.isAttached());
    QCoreApplication::processEvents();

    saveScreenshot(frameOf(surface), "game-board-solo-world.png");
    const auto& shapes = surface.cachedHitShapes();
    EXPECT_EQ(shapes.size(), viewModel.visibleTiles().size());
    const auto home = std::find_if(shapes.begin(), shapes.end(),
                                   [](const ProjectedHexHitShape& s) { return s.coordinate == HexCoordinate{0, 0}; });
    ASSERT_NE(home, shapes.end());
    EXPECT_TRUE(home->isPlayerOwned);
    EXPECT_FALSE(home->hullPoints2D.empty());

    // A change the view model publishes reaches the board's prepared entries at the next turn of the loop.
    HexBoardCanvas* board = binding.boardCanvas();
    const auto rebuilds = board->rebuildCount();
    viewModel.selection().setSelectedCoordinate(HexCoordinate{1, 0});
    QCoreApplication::processEvents();
    EXPECT_GT(board->rebuildCount(), rebuilds);
    bool selected = false;
    for (const auto& entry : board->preparedEntries())
        if (entry.tile.coordinate == HexCoordinate{1, 0}) selected = entry.isSelected;
    EXPECT_TRUE(selected);
}

TEST(GameMapBinding, EitherSideMayGoFirst) {
    for (const bool viewModelFirst : {true, false}) {
        ViewModelHarness harness;
        harness.saveSoloWorld();
        harness.start();
        auto surface = std::make_unique<MapSurface>();
        surface->setSize(QSizeF(400, 300));
        GameMapBinding binding;
        binding.setViewModel(harness.viewModel.get());
        binding.setSurface(surface.get());
        ASSERT_TRUE(binding.isAttached());
        if (viewModelFirst) {
            // The view model takes its animations and location manager along; the map draws no board after.
            harness.viewModel.reset();
            EXPECT_FALSE(binding.isAttached());
            frameOf(*surface);
        } else {
            surface.reset();
            EXPECT_FALSE(binding.isAttached());
        }
    }
}

TEST(GameMapHost, AttackSourceAndDirectFireFromTheWorld) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& viewModel = harness.start();
    GameMapHost host(viewModel);
    GameWorldEngine& world = viewModel.engine();
    const std::string me = GameWorldEngine::localPlayerID;

    // Own tiles next to a wild hex: the chosen source when it stands next to the selection, else the strongest.
    HexTile a = world.tile({1, 0});
    a.ownership = TileOwnership::owned(me);
    a.hx = 2;
    world.setTile(a);
    HexTile b = world.tile({1, -1});
    b.ownership = TileOwnership::owned(me);
    b.hx = 6;
    world.setTile(b);
    viewModel.selection().setSelectedCoordinate(HexCoordinate{2, -1});
    viewModel.selection().setSelectedAttackSource(HexCoordinate{1, 0});
    EXPECT_EQ(host.activeAttackSourceForSelectedTarget(), HexCoordinate(1, 0));
    viewModel.selection().setSelectedAttackSource(HexCoordinate{-5, 0});  // stale: not next to the selection
    EXPECT_EQ(host.activeAttackSourceForSelectedTarget(), HexCoordinate(1, -1));
    viewModel.selection().setSelectedCoordinate(HexCoordinate{9, 9});
    EXPECT_EQ(host.activeAttackSourceForSelectedTarget(), std::nullopt);

    // Direct fire: only from an own weapon tile of at least 2 HX.
    EXPECT_EQ(host.directRangedSpec({1, -1}), std::nullopt);  // no weapon
    b.improvement = RegionalImprovement::artillery;
    world.setTile(b);
    b.hx = 1;
    world.setTile(b);
    EXPECT_EQ(host.directRangedSpec({1, -1}), std::nullopt);  // too weak
    b.hx = 6;
    b.improvement = RegionalImprovement::beam;
    b.structureTier = 3;
    world.setTile(b);
    world.setDiplomaticRelation(DiplomaticRelation::hostile, me, "rival");
    for (const HexCoordinate& c : {HexCoordinate{3, -1}, HexCoordinate{3, -2}}) {
        HexTile rival = world.tile(c);
        rival.ownership = TileOwnership::owned("rival");
        rival.hx = 3;
        world.setTile(rival);
    }
    const auto expected = world.validRangedTargets({1, -1}, RangedAttackKind::directionalBeamExplode, me);
    ASSERT_FALSE(expected.empty());
    const auto fire = host.directRangedSpec({1, -1});
    ASSERT_TRUE(fire.has_value());
    EXPECT_EQ(fire->kind, RangedAttackKind::directionalBeamExplode);
    EXPECT_EQ(fire->validTargets, std::set<HexCoordinate>(expected.begin(), expected.end()));
    b.improvement = RegionalImprovement::market;
    world.setTile(b);
    EXPECT_EQ(host.directRangedSpec({1, -1}), std::nullopt);  // not a weapon
}

// The game's board carries the diorama's figures: the home base's citadel band glows on its tile's rim, and
// nothing changes anywhere else on a board with no other figure.
TEST(GameMapBinding, TheBoardDrawsTheHomeBasesCitadelThroughTheDiorama) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& viewModel = harness.start();
    MapSurface surface;
    surface.setSize(QSizeF(900, 640));
    GameMapBinding binding;
    binding.setViewModel(&viewModel);
    binding.setSurface(&surface);
    ASSERT_TRUE(binding.isAttached());
    QCoreApplication::processEvents();
    HexBoardCanvas* board = binding.boardCanvas();
    ASSERT_NE(board->decorations(), nullptr);

    const QImage decorated = frameOf(surface);
    const auto& shapes = surface.cachedHitShapes();
    const auto home = std::find_if(shapes.begin(), shapes.end(),
                                   [](const ProjectedHexHitShape& s) { return s.coordinate == HexCoordinate{0, 0}; });
    ASSERT_NE(home, shapes.end());
    QRectF hull;
    for (const auto& p : home->hullPoints2D) hull |= QRectF(QPointF(p.x, p.y), QSizeF(0.01, 0.01));
    const QRect homeArea = hull.toAlignedRect().adjusted(-2, -2, 2, 2);
    // Wild tiles carry their biome's scenery, drawn by the diorama too (trees rise above their tops).
    std::vector<QRect> wildAreas;
    for (const auto& shape : shapes) {
        if (shape.isPlayerOwned) continue;
        QRectF area;
        for (const auto& p : shape.hullPoints2D) area |= QRectF(QPointF(p.x, p.y), QSizeF(0.01, 0.01));
        wildAreas.push_back(area.toAlignedRect().adjusted(-int(area.width() / 3), -int(area.height() * 0.6),
                                                          int(area.width() / 3), int(area.height() / 4)));
    }
    const auto inWildArea = [&](int x, int y) {
        return std::any_of(wildAreas.begin(), wildAreas.end(), [&](const QRect& r) { return r.contains(x, y); });
    };
    board->setDecorations(nullptr);
    const QImage bare = frameOf(surface);

    int inside = 0, outside = 0;
    for (int y = 0; y < decorated.height(); ++y)
        for (int x = 0; x < decorated.width(); ++x)
            if (decorated.pixel(x, y) != bare.pixel(x, y)) {
                if (homeArea.contains(x, y))
                    ++inside;
                else if (!inWildArea(x, y))
                    ++outside;
            }
    EXPECT_GT(inside, homeArea.width() * homeArea.height() / 10);
    EXPECT_EQ(outside, 0);
}

// In the game: in quick-pour mode holding the mouse on the home tile pours into it; then a click selects it and
// a drag from it onto a wild neighbour claims that.
TEST(GameMapBinding, APlayerPoursSelectsAndDragsWithTheMouse) {
    ViewModelHarness harness;
    harness.saveSoloWorld();
    GameViewModel& viewModel = harness.start();
    QQuickWindow window;
    window.resize(900, 640);
    auto* surface = new MapSurface(window.contentItem());
    surface->setTileLayer(nullptr);
    surface->setSize(QSizeF(900, 640));
    surface->setScheduler(harness.scheduler);
    window.show();
    GameMapBinding binding;
    binding.setViewModel(&viewModel);
    binding.setSurface(surface);
    QCoreApplication::processEvents();
    auto pointOf = [&](const HexCoordinate& c) {
        frameOf(*surface);
        for (const auto& shape : surface->cachedHitShapes())
            if (shape.coordinate == c) return (shape.topCenter + QPointF(0, 2)).toPoint();
        ADD_FAILURE() << "no shape for " << c.description();
        return QPoint();
    };
    const HexCoordinate home{0, 0}, east{1, 0};
    ASSERT_TRUE(viewModel.engine().tile(east).ownership.isWild());

    viewModel.tileCommands().toggleQuickPourMode();
    ASSERT_TRUE(viewModel.interactionStateMachine().isQuickPourActive());
    const std::int64_t before = viewModel.engine().tile(home).hx;
    const QPoint pour = pointOf(home);
    QTest::mousePress(&window, Qt::LeftButton, {}, pour);
    harness.scheduler->advance(0.36);  // the press: one HX at once
    harness.scheduler->advance(0.16);  // and one more while held
    QTest::mouseRelease(&window, Qt::LeftButton, {}, pour);
    EXPECT_EQ(viewModel.engine().tile(home).hx, before + 2);
    viewModel.tileCommands().exitQuickPourMode(true);
    harness.advance(0.5);

    const QPoint from = pointOf(home), to = pointOf(east);
    QTest::mouseClick(&window, Qt::LeftButton, {}, from);
    harness.advance(0.5);
    EXPECT_EQ(viewModel.selection().selectedCoordinate(), home);
    ASSERT_EQ(viewModel.interactionStateMachine().phase().kind(), HexGesturePhase::Kind::commandReady);

    QTest::mousePress(&window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 6; ++i) QTest::mouseMove(&window, from + (to - from) * i / 6);
    EXPECT_EQ(viewModel.selection().activeDragTargetHex(), east);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, to);
    harness.advance(0.5);
    EXPECT_EQ(viewModel.engine().tile(east).ownership.ownerID(), GameWorldEngine::localPlayerID);
    EXPECT_FALSE(viewModel.selection().activeDragSourceHex());
}
} // namespace TESSAVO_FILE_LOCAL
