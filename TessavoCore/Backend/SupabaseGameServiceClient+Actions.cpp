#include "Backend/SupabaseGameServiceClient.h"

#include "Backend/ActionPayloadMapping.h"
#include "Backend/BackendError.h"
#include "Engine/GameEngineError.h"

#include <cmath>
#include <limits>

namespace tessavo {

namespace {

constexpr const char* kActionProcedure = "exec_game_action";

// JSON has no text for NaN or infinity; a body holding one cannot be sent as it is.
bool hasNonFiniteNumber(const Json& json) {
    if (json.is_number_float()) return !std::isfinite(json.get<double>());
    if (json.is_structured())
        for (const auto& element : json)
            if (hasNonFiniteNumber(element)) return true;
    return false;
}

// The answer's top-level object, if it is one.
std::optional<ParsedJson> answerObject(const QByteArray& body) {
    ParsedJson json = ParsedJson::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

std::optional<std::string> stringMember(const std::optional<ParsedJson>& object, const char* key) {
    if (!object) return std::nullopt;
    const auto it = object->find(key);
    if (it == object->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> boolMember(const ParsedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::map<std::string, std::string> clientPayload(std::int64_t sequence) {
    return {{"seqId", std::to_string(sequence)}};
}

// The player-facing text of a refusal of the mock backend.
std::string refusalText(const std::exception& error) {
    if (const auto* engine = dynamic_cast<const GameEngineError*>(&error)) return engine->description();
    return error.what();
}

} // namespace

QCoro::Task<ActionDispatchAck> SupabaseGameServiceClient::dispatchEnvelope(GameCommandEnvelope envelope) {
    const std::string actionType = envelope.action.actionTypeName();
    const std::int64_t sequence = envelope.sequence;
    // Named, not converted inside co_await: GCC 12 mishandles temporaries made for a coroutine call there.
    const std::optional<std::int64_t> numbered = sequence;
    const std::optional<UUID> envelopeID = envelope.id;
    const std::optional<HexShardID> shard = envelope.shardID;

    // The mock backend answers the action procedure itself, with its rejection hook, its acknowledgement cache and
    // its rules; elsewhere those rules only stand in when the backend gives no usable answer.
    if (config_.isMockTransport) {
        // The hook goes first, so it can reject even an envelope whose acknowledgement is cached.
        if (const auto hook = stateManager_->mockRejectionEvaluator()) {
            if (const auto message = (*hook)(envelope)) {
                auto payload = clientPayload(sequence);
                payload["error"] = *message;
                co_return ActionDispatchAck{sequence, false, actionType, std::nullopt, *message, false, payload};
            }
        }
        if (auto cached = stateManager_->cachedMockAck(envelope)) {
            cached->idempotentReplay = true;
            co_return *cached;
        }
        std::optional<std::string> refusal;
        std::optional<CombatResolution> resolution;
        try {
            resolution =
                co_await dispatchMockAction(envelope.action, numbered, envelopeID, shard, envelope.combatRoll);
        } catch (const std::exception& error) {
            refusal = refusalText(error);
        }
        if (refusal) {
            auto payload = clientPayload(sequence);
            payload["error"] = *refusal;
            co_return ActionDispatchAck{sequence, false, actionType, std::nullopt, *refusal, false, payload};
        }
        ActionDispatchAck ack{sequence, true, actionType, resolution, std::nullopt, false, clientPayload(sequence)};
        stateManager_->cacheMockAck(envelope, ack);
        co_return ack;
    }

    Json body = actionToRPCPayload(envelope.action, sequence, envelope.id, envelope.shardID, envelope.combatRoll);
    if (!hasNonFiniteNumber(body)) {
        std::optional<HTTPAnswer> answer;
        try {
            answer = co_await rows_->call(kActionProcedure, std::move(body), timeouts_.action);
        } catch (const BackendError&) {
            // No answer (no connection, time-out, a body that is not UTF-8): the command is applied locally below.
        }
        if (answer && answer->statusCode) {
            const int status = *answer->statusCode;
            const std::optional<ParsedJson> object = answerObject(answer->body);
            if (status >= 200 && status <= 299) {
                if (!object)
                    co_return ActionDispatchAck{sequence, true, actionType, std::nullopt, std::nullopt, false, {}};
                const bool accepted = boolMember(*object, "success").value_or(true);
                std::optional<std::string> error;
                if (!accepted) error = stringMember(object, "error").value_or("Server rejected action");
                const std::int64_t acknowledged =
                    integerMember(*object, "seqId").value_or(integerMember(*object, "sequence").value_or(sequence));
                co_return ActionDispatchAck{acknowledged,
                                            accepted,
                                            actionType,
                                            parseCombatResolution(*object, envelope.action),
                                            error,
                                            boolMember(*object, "idempotent_replay").value_or(false),
                                            stringifyJSONDictionary(object)};
            }
            const std::optional<std::string> code = stringMember(object, "code");
            std::optional<std::string> message = stringMember(object, "message");
            if (!message) message = stringMember(object, "error");
            // A missing procedure (404, "PGRST202") or an error without a message is no verdict on the command.
            if (status != 404 && code != "PGRST202" && message)
                co_return ActionDispatchAck{sequence, false, actionType, std::nullopt, message, false,
                                            stringifyJSONDictionary(object)};
        }
    }

    // No usable answer: the command is applied locally; only a refusal there fails the call.
    const std::optional<CombatResolution> resolution =
        co_await dispatchMockAction(envelope.action, numbered, envelopeID, shard, envelope.combatRoll);
    auto payload = clientPayload(sequence);
    payload["fallback"] = "local";
    co_return ActionDispatchAck{sequence, true, actionType, resolution, std::nullopt, false, payload};
}

// The mock backend has no action procedure: like a backend without one, it leaves the command to the local
// application.
QCoro::Task<std::optional<CombatResolution>> SupabaseGameServiceClient::dispatchAction(GameAction action) {
    if (Json body = actionToRPCPayload(action); !hasNonFiniteNumber(body)) {
        std::optional<HTTPAnswer> answer;
        try {
            answer = co_await rows_->call(kActionProcedure, std::move(body), timeouts_.action);
        } catch (const BackendError&) {
        }
        if (answer && answer->statusCode && *answer->statusCode >= 200 && *answer->statusCode <= 299) {
            const QByteArray& data = answer->body;
            const ParsedJson json = ParsedJson::parse(data.constData(), data.constData() + data.size(), nullptr, false);
            if (!json.is_discarded()) {
                if (!json.is_object()) co_return std::nullopt;
                co_return parseCombatResolution(json, action);
            }
        }
    }
    const std::optional<std::int64_t> unnumbered;
    const std::optional<UUID> noEnvelope;
    const std::optional<HexShardID> noShard;
    const std::optional<double> noRoll;
    co_return co_await dispatchMockAction(std::move(action), unnumbered, noEnvelope, noShard, noRoll);
}

} // namespace tessavo
