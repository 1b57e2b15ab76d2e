/*
 * Lets a QML test shape a world by taking one hex's tile from the engine, changing a copy, storing
 * it back and raising the view model's state version. The private edit holds that sequence, and
 * own, structure, rival, conditions and landmark hand it the change to make. The view model
 * arrives as a plain QObject and is cast on each call; if the cast fails, the writers do nothing
 * and the two calls that return a number answer -1. The class keeps no state, so one instance can
 * serve one view model after another.
 */
#pragma once

// Worlds for the inspector's screen tests, written straight into a view model's engine (each change followed
// by a redraw, as the game's own changes are).

#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"
#include "ViewModels/GameViewModel.h"

#include <QObject>
#include <QString>

class InspectorScenes : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void own(QObject* viewModel, int q, int r, int hx) {
        edit(viewModel, q, r, [&](tessavo::HexTile& tile) {
            tile.ownership = tessavo::TileOwnership::owned(tessavo::GameWorldEngine::localPlayerID);
            tile.hx = hx;
        });
    }
    Q_INVOKABLE void structure(QObject* viewModel, int q, int r, const QString& improvement, int tier) {
        // An unknown name gives an empty optional, which clears the tile's improvement while the
        // tier is still written, so a misspelt name shows as a missing structure and not as an
        // error.
        const auto kind = tessavo::fromRawValue<tessavo::RegionalImprovement>(improvement.toStdString());
        edit(viewModel, q, r, [&](tessavo::HexTile& tile) {
            tile.improvement = kind;
            tile.structureTier = tier;
        });
    }
    // A faction holding (q, r), at the given standing ("hostile", "coalitionAlly", ...).
    Q_INVOKABLE void rival(QObject* viewModel, const QString& id, int q, int r, int hx, const QString& relation) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        const std::string faction = id.toStdString();
        // Registers an unknown faction only, so a second call with the same id can give it another
        // hex or a new standing without replacing the player.
        if (!vm->engine().player(faction))
            vm->engine().registerPlayer(
                tessavo::makeSeededPlayer(faction, faction + " Realm", "#AA3355", true, 0, {q, r}, true, {}));
        edit(viewModel, q, r, [&](tessavo::HexTile& tile) {
            tile.ownership = tessavo::TileOwnership::owned(faction);
            tile.hx = hx;
        });
        vm->engine().setDiplomaticRelation(
            tessavo::fromRawValue<tessavo::DiplomaticRelation>(relation.toStdString())
                .value_or(tessavo::DiplomaticRelation::neutral),
            tessavo::GameWorldEngine::localPlayerID, faction);
        // edit raised the version before the relation was set, so it is raised again for the new
        // standing to be drawn.
        vm->bumpStateVersion();
    }
    Q_INVOKABLE void conditions(QObject* viewModel, int q, int r, bool siege, int shieldTurns, int neglectedTurns) {
        edit(viewModel, q, r, [&](tessavo::HexTile& tile) {
            tile.isUnderSiege = siege;
            tile.starterShieldTurns = shieldTurns;
            tile.turnsNeglected = neglectedTurns;
        });
    }
    // `category` is its raw value ("Public Park").
    Q_INVOKABLE void landmark(QObject* viewModel, int q, int r, const QString& name, const QString& category,
                              int bonus, const QString& description) {
        edit(viewModel, q, r, [&](tessavo::HexTile& tile) {
            tile.landmark = tessavo::LandmarkInfo{
                name.toStdString(),
                tessavo::fromRawValue<tessavo::LandmarkCategory>(category.toStdString())
                    .value_or(tessavo::LandmarkCategory::civicMonument),
                description.toStdString(), bonus};
        });
    }
    Q_INVOKABLE void select(QObject* viewModel, int q, int r) {
        if (auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel)) vm->selection().setSelectedCoordinate(tessavo::HexCoordinate{q, r});
    }
    Q_INVOKABLE void presentReport(QObject* viewModel, int q, int r) {
        if (auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel)) vm->privacy().presentTileReportSheet({q, r});
    }
    Q_INVOKABLE int reportCount(QObject* viewModel) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        return vm ? static_cast<int>(vm->privacy().safetyService().allReports().size()) : -1;
    }
    // "reason|details" of the latest report.
    Q_INVOKABLE QString lastReport(QObject* viewModel) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm || vm->privacy().safetyService().allReports().empty()) return {};
        const auto& report = vm->privacy().safetyService().allReports().back();
        return QString::fromUtf8(tessavo::rawValue(report.reason).data()) + "|" +
               QString::fromStdString(report.details);
    }
    Q_INVOKABLE int hx(QObject* viewModel, int q, int r) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        return vm ? static_cast<int>(vm->engine().tile({q, r}).hx) : -1;
    }

private:
    template <typename Change>
    void edit(QObject* viewModel, int q, int r, Change change) {
        auto* vm = qobject_cast<tessavo::GameViewModel*>(viewModel);
        if (!vm) return;
        // A copy, so the engine sees nothing of the change until setTile; the version goes up only
        // after that, when a redraw can find the new tile.
        tessavo::HexTile tile = vm->engine().tile({q, r});
        change(tile);
        vm->engine().setTile(tile);
        vm->bumpStateVersion();
    }
};
