// The GUI thread's time for one tap in the inbox feed holding 100 trade offers: a counter-offer stepper tap with
// the editor open on the first card, and the first card's "Counter" (opening and closing the editor in turn).
// Each is the tap, then what it posted (bindings, delegates made or re-read) processed until nothing is left;
// drawing the next frame is not counted. `cardsRebuilt`: the card delegates made anew by one tap (taken outside
// the timing).
//
// Run on two cores: `taskset -c 6,7 build/ci/bench/InboxStepperBench`.

#include "MainWindowBench.h"

#include "Models/InboxItem.h"
#include "Views/Hub/InboxFeedPresenter.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <vector>

Q_IMPORT_QML_PLUGIN(TessavoPlugin)

namespace {

using namespace tessavo;
using namespace tessavo::bench;

constexpr int cardCount = 100;

void processUntilIdle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

std::vector<InboxItem> tradeOffers(const GameViewModel& viewModel) {
    std::vector<InboxItem> items;
    for (int i = 0; i < cardCount; ++i) {
        InboxItem item;
        item.id = UUID::generate();
        item.timestamp = viewModel.now().addingTimeInterval(-60.0 * i);
        item.title = "Trade Offer " + std::to_string(i);
        item.subtitle = "Verdant Dominion proposes an exchange.";
        item.category = InboxCategory::trade;
        item.targetCoordinate = HexCoordinate{-2, 3};
        item.payload = InboxPayload::TradeProposal{"", "Verdant Dominion", ResourceBundle(3, 0, 0),
                                                   ResourceBundle(0, 2, 0),
                                                   viewModel.now().addingTimeInterval(3600)};
        items.push_back(item);
    }
    return items;
}

// Delegates hang in the item tree, not always among their QObject children.
void collectCards(QQuickItem* item, QSet<QObject*>& cards) {
    static const QRegularExpression name(QStringLiteral("^inboxCard\\d+$"));
    if (name.match(item->objectName()).hasMatch()) cards.insert(item);
    for (auto* child : item->childItems()) collectCards(child, cards);
}

QSet<QObject*> cardDelegates(QObject* root) {
    QSet<QObject*> cards;
    if (auto* window = qobject_cast<QQuickWindow*>(root)) collectCards(window->contentItem(), cards);
    return cards;
}

// The feed of 100 trade offers in a window, the first card's id.
struct Feed {
    SavedGame game{20000, 0};
    QQmlApplicationEngine engine;
    QObject* root = nullptr;
    GameViewModel* viewModel = nullptr;
    InboxFeedPresenter* presenter = nullptr;
    QString first;

    bool open(benchmark::State& state) {
        addTessavoImportPath(engine);
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Window
            import Tessavo
            Window {
                width: 420; height: 900; visible: true
                GameViewModel { id: vm; objectName: "benchViewModel" }
                InboxActivityFeedContent { anchors.fill: parent; viewModel: vm }
            })");
        if (!engine.rootObjects().isEmpty()) {
            root = engine.rootObjects().constFirst();
            viewModel = root->findChild<GameViewModel*>(QStringLiteral("benchViewModel"));
            presenter = root->findChild<InboxFeedPresenter*>(QStringLiteral("inboxFeedPresenter"));
        }
        if (!viewModel || !presenter) {
            state.SkipWithError("the feed did not load");
            return false;
        }
        viewModel->setIsShowingDisplayNamePrompt(false);
        auto items = tradeOffers(*viewModel);
        first = QString::fromStdString(items.front().id.uuidString());
        viewModel->inbox().setInboxItems(std::move(items));
        processUntilIdle();
        return true;
    }

    template <typename Tap>
    void run(benchmark::State& state, Tap tap) {
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            tap();
            processUntilIdle();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        }
        const auto before = cardDelegates(root);
        tap();
        processUntilIdle();
        const auto after = cardDelegates(root);
        state.counters["cards"] = double(after.size());
        state.counters["cardsRebuilt"] = double((after - before).size());
    }
};

void BM_InboxStepperTap(benchmark::State& state) {
    ensureApplication();
    Feed feed;
    if (!feed.open(state)) return;
    feed.presenter->toggleCounter(feed.first);
    processUntilIdle();
    int delta = 1;
    feed.run(state, [&] {
        feed.presenter->stepCounterOffered(delta);
        delta = -delta;
    });
}
BENCHMARK(BM_InboxStepperTap)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_InboxCounterTap(benchmark::State& state) {
    ensureApplication();
    Feed feed;
    if (!feed.open(state)) return;
    feed.run(state, [&] { feed.presenter->toggleCounter(feed.first); });
}
BENCHMARK(BM_InboxCounterTap)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return tessavo::bench::runWithApplication(argc, argv); }
