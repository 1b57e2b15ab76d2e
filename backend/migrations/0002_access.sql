-- Tessavo hosted backend: who may do what.
--
-- The desktop client sends every request with the project's public (anonymous) key, so the REST layer runs
-- it as the role "anon". That role gets exactly the requests the client makes and nothing else:
--   - reads of every game table;
--   - upserts ("Prefer: resolution=merge-duplicates", an INSERT ... ON CONFLICT DO UPDATE) of hex_tiles,
--     players, diplomatic_relations, trade_routes and world_shards, on the columns the client writes;
--   - inserts of shard_events;
--   - the deletes of the player clean-up and the world reset;
--   - the three shard procedures.
-- A plain UPDATE (an HTTP PATCH, which the client never sends) matches no row: the update policies admit
-- only the conflict branch of a POST. TRUNCATE, schema changes and every other schema stay closed, and no
-- other role of the platform's key set ("authenticated") is given anything.
-- The platform grants every privilege on new tables to anon and authenticated by default; this takes them
-- back first.

REVOKE CREATE ON SCHEMA public FROM PUBLIC, anon, authenticated;
GRANT USAGE ON SCHEMA public TO anon;

REVOKE ALL ON public.players, public.hex_tiles, public.shard_events, public.diplomatic_relations,
    public.trade_routes, public.allied_troop_loans, public.tile_trade_offers, public.world_shards,
    public.raider_camps, public.raider_patrols, public.action_idempotency_log, public.hex_shards
    FROM PUBLIC, anon, authenticated;
REVOKE ALL ON ALL TABLES IN SCHEMA tessavo_private FROM PUBLIC, anon, authenticated;
REVOKE ALL ON SCHEMA tessavo_private FROM anon, authenticated;

GRANT SELECT, DELETE ON public.players, public.hex_tiles, public.shard_events, public.diplomatic_relations,
    public.trade_routes, public.allied_troop_loans, public.tile_trade_offers, public.world_shards,
    public.raider_camps, public.raider_patrols, public.action_idempotency_log, public.hex_shards
    TO anon;

-- Column lists: what each upsert may send (is_ai, for one, is the server's to set).
GRANT INSERT (id, username, game_center_id, faction_name, color_hex, reserve_hx, wood, stone, water, home_q,
              home_r, is_privacy_safe, diplomacy_karma, updated_at),
      UPDATE (id, username, game_center_id, faction_name, color_hex, reserve_hx, wood, stone, water, home_q,
              home_r, is_privacy_safe, diplomacy_karma, updated_at)
    ON public.players TO anon;
GRANT INSERT (coord_id, q, r, shard_id, owner_id, hx, biome, improvement, structure_tier, attack_level,
              defense_level, natural_resources, is_home_base, starter_shield_turns, last_active_turn, trap_json,
              siphon_direction, updated_at),
      UPDATE (coord_id, q, r, shard_id, owner_id, hx, biome, improvement, structure_tier, attack_level,
              defense_level, natural_resources, is_home_base, starter_shield_turns, last_active_turn, trap_json,
              siphon_direction, updated_at)
    ON public.hex_tiles TO anon;
GRANT INSERT (id, shard_id, coord_q, coord_r, message, event_type, payload, created_at)
    ON public.shard_events TO anon;
GRANT INSERT (relation_id, shard_id, faction_a, faction_b, status, updated_at),
      UPDATE (relation_id, shard_id, faction_a, faction_b, status, updated_at)
    ON public.diplomatic_relations TO anon;
GRANT INSERT (id, shard_id, owner_id, partner_id, origin_q, origin_r, dest_q, dest_r, turns_active, yield_bonus,
              interval_turns, offered_resources, requested_resources, status, last_executed_turn, cycles_completed),
      UPDATE (id, shard_id, owner_id, partner_id, origin_q, origin_r, dest_q, dest_r, turns_active, yield_bonus,
              interval_turns, offered_resources, requested_resources, status, last_executed_turn, cycles_completed)
    ON public.trade_routes TO anon;
GRANT INSERT (shard_id, current_turn, last_turn_at), UPDATE (shard_id, current_turn, last_turn_at)
    ON public.world_shards TO anon;

-- Row-level security on every table; a table without a policy for a command refuses it. Inside a REST
-- request the setting "request.method" names the HTTP method: the update policies admit only the conflict
-- branch of a POST.
ALTER TABLE public.players ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.hex_tiles ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.shard_events ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.diplomatic_relations ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.trade_routes ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.allied_troop_loans ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.tile_trade_offers ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.world_shards ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.raider_camps ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.raider_patrols ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.action_idempotency_log ENABLE ROW LEVEL SECURITY;
ALTER TABLE public.hex_shards ENABLE ROW LEVEL SECURITY;
ALTER TABLE tessavo_private.shard_ticks ENABLE ROW LEVEL SECURITY;

DO $policies$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['players', 'hex_tiles', 'shard_events', 'diplomatic_relations', 'trade_routes',
                             'allied_troop_loans', 'tile_trade_offers', 'world_shards', 'raider_camps',
                             'raider_patrols', 'action_idempotency_log', 'hex_shards'] LOOP
        EXECUTE format('DROP POLICY IF EXISTS anon_read ON public.%I', t);
        EXECUTE format('CREATE POLICY anon_read ON public.%I FOR SELECT TO anon USING (true)', t);
        EXECUTE format('DROP POLICY IF EXISTS anon_delete ON public.%I', t);
        EXECUTE format('CREATE POLICY anon_delete ON public.%I FOR DELETE TO anon USING (true)', t);
    END LOOP;
    FOREACH t IN ARRAY ARRAY['players', 'hex_tiles', 'diplomatic_relations', 'trade_routes', 'world_shards'] LOOP
        EXECUTE format('DROP POLICY IF EXISTS anon_upsert_insert ON public.%I', t);
        EXECUTE format('CREATE POLICY anon_upsert_insert ON public.%I FOR INSERT TO anon WITH CHECK (true)', t);
        EXECUTE format('DROP POLICY IF EXISTS anon_upsert_update ON public.%I', t);
        EXECUTE format('CREATE POLICY anon_upsert_update ON public.%I FOR UPDATE TO anon '
                       'USING (coalesce(current_setting(''request.method'', true), '''') = ''POST'') WITH CHECK (coalesce(current_setting(''request.method'', true), '''') = ''POST'')', t);
    END LOOP;
    DROP POLICY IF EXISTS anon_insert ON public.shard_events;
    CREATE POLICY anon_insert ON public.shard_events FOR INSERT TO anon WITH CHECK (true);
END
$policies$;

-- A player's own row cannot be turned into a raider's, nor a raider's row taken over by a client: rows the
-- server marked as AI are changed only by the server's procedures.
DROP POLICY IF EXISTS anon_upsert_update ON public.players;
CREATE POLICY anon_upsert_update ON public.players FOR UPDATE TO anon
    USING (coalesce(current_setting('request.method', true), '') = 'POST' AND NOT is_ai)
    WITH CHECK (coalesce(current_setting('request.method', true), '') = 'POST' AND NOT is_ai);
