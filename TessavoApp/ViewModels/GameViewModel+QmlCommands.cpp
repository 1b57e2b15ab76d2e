// The map and inspector commands as QML calls them: hexes as q and r, kinds by their raw values.

#include "ViewModels/GameViewModel.h"

#include "ViewModels/QmlValues.h"

namespace tessavo {

namespace {

HexCoordinate hex(int q, int r) { return {q, r}; }

template <typename E>
std::optional<E> enumValue(const QString& raw) {
    return fromRawValue<E>(raw.toStdString());
}

} // namespace

void GameViewModel::handleMapTap(double latitude, double longitude) { handleMapTap({latitude, longitude}); }
void GameViewModel::handleHexTap(int q, int r) { handleHexTap(hex(q, r)); }
int GameViewModel::distanceToOwnedRegion(int q, int r) const {
    return static_cast<int>(distanceToOwnedRegion(hex(q, r)));
}
bool GameViewModel::isTileActionable(int q, int r) { return isTileActionable(hex(q, r)); }

bool GameViewModel::reinforceTile(int q, int r, int by, int stepIndex, bool autoLiftIfCommandReady) {
    return reinforceTile(hex(q, r), by, stepIndex, autoLiftIfCommandReady);
}
void GameViewModel::reinforceSelectedTile(int by) { reinforceSelectedTile(static_cast<std::int64_t>(by)); }
bool GameViewModel::pourOneHX(int q, int r, bool autoExitIfReserveEmpty) {
    return pourOneHX(hex(q, r), autoExitIfReserveEmpty, std::nullopt);
}
void GameViewModel::beginInspectorHoldPour(int q, int r, bool autoLiftIfCommandReady) {
    beginInspectorHoldPour(hex(q, r), autoLiftIfCommandReady);
}
void GameViewModel::beginMapHoldPour(int q, int r) { beginMapHoldPour(hex(q, r)); }
void GameViewModel::claimWildTileFromSource(int sourceQ, int sourceR, int targetQ, int targetR) {
    claimWildTileFromSource(std::optional<HexCoordinate>(hex(sourceQ, sourceR)), hex(targetQ, targetR));
}
void GameViewModel::transferFriendlyHX(int fromQ, int fromR, int toQ, int toR) {
    transferFriendlyHX(hex(fromQ, fromR), hex(toQ, toR));
}
void GameViewModel::attackRivalTileFromSource(int sourceQ, int sourceR, int targetQ, int targetR) {
    attackRivalTileFromSource(hex(sourceQ, sourceR), hex(targetQ, targetR), std::nullopt);
}
bool GameViewModel::canExecuteDragAction(int fromQ, int fromR, int toQ, int toR) {
    return canExecuteDragAction(hex(fromQ, fromR), hex(toQ, toR));
}
void GameViewModel::executeDragAction(int fromQ, int fromR, int toQ, int toR) {
    executeDragAction(hex(fromQ, fromR), hex(toQ, toR));
}
int GameViewModel::maxTileHXCapacity(int q, int r) { return static_cast<int>(maxTileHXCapacity(hex(q, r))); }
int GameViewModel::remainingHXCapacity(int q, int r) { return static_cast<int>(remainingHXCapacity(hex(q, r))); }

void GameViewModel::beginRangedTargeting(const QString& kind) {
    if (const auto value = enumValue<RangedAttackKind>(kind)) beginRangedTargeting(*value, std::nullopt, std::nullopt);
}
void GameViewModel::beginRangedTargeting(const QString& kind, int fromQ, int fromR) {
    if (const auto value = enumValue<RangedAttackKind>(kind))
        beginRangedTargeting(*value, hex(fromQ, fromR), std::nullopt);
}
void GameViewModel::executeRangedAttack(int q, int r) { executeRangedAttack(hex(q, r)); }
QVariantList GameViewModel::validRangedTargets(const QString& kind, int fromQ, int fromR) {
    QVariantList list;
    const auto value = enumValue<RangedAttackKind>(kind);
    if (!value) return list;
    for (const auto& target : validRangedTargets(*value, hex(fromQ, fromR))) list.append(toQmlHex(target));
    return list;
}
QVariant GameViewModel::directRangedSpec(int q, int r) {
    const auto spec = directRangedSpec(hex(q, r));
    if (!spec) return {};
    QVariantList targets;
    for (const auto& target : spec->validTargets) targets.append(toQmlHex(target));
    QVariantMap map;
    map.insert("kind", toQmlText(rawValue(spec->kind)));
    map.insert("validTargets", targets);
    return map;
}
void GameViewModel::executeDirectRangedAttack(int fromQ, int fromR, int toQ, int toR, const QString& kind) {
    if (const auto value = enumValue<RangedAttackKind>(kind))
        executeDirectRangedAttack(hex(fromQ, fromR), hex(toQ, toR), *value);
}
void GameViewModel::buildImprovementOnSelectedTile(const QString& improvement) {
    if (const auto value = enumValue<RegionalImprovement>(improvement)) buildImprovementOnSelectedTile(*value);
}
bool GameViewModel::canTriggerHivePulse(const QString& variant, int q, int r) {
    const auto value = enumValue<HivePulseVariant>(variant);
    return value && canTriggerHivePulse(*value, hex(q, r));
}
void GameViewModel::triggerHivePulse(const QString& variant) {
    if (const auto value = enumValue<HivePulseVariant>(variant)) triggerHivePulse(*value);
}
void GameViewModel::setSiphonDirection(const QString& direction) {
    setSiphonDirection(direction.toStdString(), std::nullopt);
}
void GameViewModel::setSiphonDirection(const QString& direction, int q, int r) {
    setSiphonDirection(direction.toStdString(), hex(q, r));
}
void GameViewModel::executeComebackRespawn(int q, int r) { executeComebackRespawn(hex(q, r)); }
void GameViewModel::executeFreshFrontierRespawn(int q, int r) { executeFreshFrontierRespawn(hex(q, r)); }
void GameViewModel::executeTrapFreeRespawn(int q, int r) { executeTrapFreeRespawn(hex(q, r)); }

} // namespace tessavo
