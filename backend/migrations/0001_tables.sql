-- Tessavo hosted backend: the game tables.
--
-- Every statement is safe to run again. Column names and keys are the ones the desktop client reads and
-- writes; the CHECK constraints keep one faulty or hostile client from storing a row that the other players'
-- decoders would refuse (they read coordinates within +-2^24, every other integer within +-2^40).

CREATE SCHEMA IF NOT EXISTS tessavo_private;
REVOKE ALL ON SCHEMA tessavo_private FROM PUBLIC;

-- ---------------------------------------------------------------------------------------------------------
-- Required tables
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS public.players (
    id                text        PRIMARY KEY,
    username          text        NOT NULL DEFAULT 'Commander',
    game_center_id    text,
    faction_name      text        NOT NULL DEFAULT 'Vanguard',
    color_hex         text        NOT NULL DEFAULT '#00E5FF',
    is_ai             boolean     NOT NULL DEFAULT false,
    reserve_hx        bigint      NOT NULL DEFAULT 3,
    wood              bigint      NOT NULL DEFAULT 0,
    stone             bigint      NOT NULL DEFAULT 0,
    water             bigint      NOT NULL DEFAULT 0,
    home_q            integer,
    home_r            integer,
    is_privacy_safe   boolean     NOT NULL DEFAULT false,
    diplomacy_karma   integer     NOT NULL DEFAULT 0,
    updated_at        timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT players_id_length CHECK (char_length(id) BETWEEN 1 AND 128),
    CONSTRAINT players_username_length CHECK (char_length(username) BETWEEN 1 AND 64),
    CONSTRAINT players_game_center_id_length CHECK (char_length(game_center_id) <= 128),
    CONSTRAINT players_faction_name_length CHECK (char_length(faction_name) BETWEEN 1 AND 64),
    CONSTRAINT players_color_hex_form CHECK (color_hex ~ '^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$'),
    CONSTRAINT players_amounts CHECK (reserve_hx BETWEEN 0 AND 1099511627776 AND wood BETWEEN 0 AND 1099511627776
        AND stone BETWEEN 0 AND 1099511627776 AND water BETWEEN 0 AND 1099511627776),
    CONSTRAINT players_home_in_grid CHECK (home_q BETWEEN -16777216 AND 16777216 AND home_r BETWEEN -16777216 AND 16777216),
    CONSTRAINT players_diplomacy_karma_range CHECK (diplomacy_karma BETWEEN -100 AND 100)
);

-- A display name is taken when another human player holds it after trimming and collapsing white space,
-- ignoring case; the client reads the resulting 23505 (HTTP 409) as "name taken". Raider factions share clan
-- names, so they are left out.
CREATE UNIQUE INDEX IF NOT EXISTS idx_players_unique_username_ci
    ON public.players (lower(btrim(regexp_replace(username, '\s+', ' ', 'g'))))
    WHERE NOT is_ai;

CREATE TABLE IF NOT EXISTS public.hex_tiles (
    coord_id             text        PRIMARY KEY,
    q                    integer     NOT NULL,
    r                    integer     NOT NULL,
    shard_id             text        NOT NULL,
    owner_id             text,
    hx                   bigint      NOT NULL DEFAULT 1,
    biome                text        NOT NULL DEFAULT 'Grasslands',
    improvement          text,
    structure_tier       integer     NOT NULL DEFAULT 1,
    attack_level         bigint      NOT NULL DEFAULT 0,
    defense_level        bigint      NOT NULL DEFAULT 0,
    natural_resources    jsonb       NOT NULL DEFAULT '{}'::jsonb,
    is_home_base         boolean     NOT NULL DEFAULT false,
    starter_shield_turns bigint      NOT NULL DEFAULT 0,
    last_active_turn     bigint      NOT NULL DEFAULT 1,
    trap_json            jsonb,
    siphon_direction     text,
    updated_at           timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT hex_tiles_in_grid CHECK (q BETWEEN -16777216 AND 16777216 AND r BETWEEN -16777216 AND 16777216),
    CONSTRAINT hex_tiles_coord_id_matches CHECK (coord_id = q::text || ':' || r::text),
    CONSTRAINT hex_tiles_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT hex_tiles_owner_id_length CHECK (char_length(owner_id) <= 128),
    CONSTRAINT hex_tiles_amounts CHECK (hx BETWEEN 0 AND 1099511627776
        AND attack_level BETWEEN 0 AND 1099511627776 AND defense_level BETWEEN 0 AND 1099511627776
        AND starter_shield_turns BETWEEN 0 AND 1099511627776 AND last_active_turn BETWEEN 0 AND 1099511627776),
    CONSTRAINT hex_tiles_structure_tier_range CHECK (structure_tier BETWEEN 1 AND 3),
    CONSTRAINT hex_tiles_texts CHECK (char_length(biome) BETWEEN 1 AND 64 AND char_length(improvement) <= 64
        AND char_length(siphon_direction) <= 64),
    CONSTRAINT hex_tiles_natural_resources_form CHECK (jsonb_typeof(natural_resources) = 'object'
        AND octet_length(natural_resources::text) <= 1024),
    CONSTRAINT hex_tiles_trap_form CHECK (jsonb_typeof(trap_json) = 'object' AND octet_length(trap_json::text) <= 1024)
);
CREATE INDEX IF NOT EXISTS idx_hex_tiles_shard ON public.hex_tiles (shard_id);
CREATE INDEX IF NOT EXISTS idx_hex_tiles_owner ON public.hex_tiles (owner_id);

CREATE TABLE IF NOT EXISTS public.shard_events (
    id         uuid        PRIMARY KEY DEFAULT gen_random_uuid(),
    shard_id   text        NOT NULL DEFAULT 'shard:0:0',
    coord_q    integer,
    coord_r    integer,
    message    text        NOT NULL,
    event_type text,
    payload    jsonb,
    created_at timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT shard_events_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT shard_events_in_grid CHECK (coord_q BETWEEN -16777216 AND 16777216 AND coord_r BETWEEN -16777216 AND 16777216),
    CONSTRAINT shard_events_texts CHECK (char_length(message) <= 2000 AND char_length(event_type) <= 64),
    CONSTRAINT shard_events_payload_form CHECK (jsonb_typeof(payload) = 'object' AND octet_length(payload::text) <= 8192)
);
CREATE INDEX IF NOT EXISTS idx_shard_events_shard_created ON public.shard_events (shard_id, created_at DESC);

-- ---------------------------------------------------------------------------------------------------------
-- Optional tables (the client reads a missing one as empty, but a full backend has them)
-- ---------------------------------------------------------------------------------------------------------

CREATE TABLE IF NOT EXISTS public.diplomatic_relations (
    relation_id text        PRIMARY KEY,
    shard_id    text        NOT NULL DEFAULT 'shard:0:0',
    faction_a   text        NOT NULL,
    faction_b   text        NOT NULL,
    status      text        NOT NULL DEFAULT 'neutral',
    updated_at  timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT diplomatic_relations_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT diplomatic_relations_texts CHECK (char_length(relation_id) BETWEEN 1 AND 300
        AND char_length(faction_a) BETWEEN 1 AND 128 AND char_length(faction_b) BETWEEN 1 AND 128
        AND char_length(status) BETWEEN 1 AND 32)
);
CREATE INDEX IF NOT EXISTS idx_diplomatic_relations_shard ON public.diplomatic_relations (shard_id);

CREATE TABLE IF NOT EXISTS public.trade_routes (
    id                  text    PRIMARY KEY,
    shard_id            text    NOT NULL DEFAULT 'shard:0:0',
    owner_id            text    NOT NULL,
    partner_id          text    NOT NULL,
    origin_q            integer NOT NULL,
    origin_r            integer NOT NULL,
    dest_q              integer NOT NULL,
    dest_r              integer NOT NULL,
    turns_active        bigint  NOT NULL DEFAULT 0,
    yield_bonus         bigint  NOT NULL DEFAULT 1,
    interval_turns      bigint  NOT NULL DEFAULT 1,
    offered_resources   jsonb   NOT NULL DEFAULT '{"amounts":{}}'::jsonb,
    requested_resources jsonb   NOT NULL DEFAULT '{"amounts":{}}'::jsonb,
    status              text    NOT NULL DEFAULT 'active',
    last_executed_turn  bigint  NOT NULL DEFAULT 0,
    cycles_completed    bigint  NOT NULL DEFAULT 0,
    CONSTRAINT trade_routes_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT trade_routes_texts CHECK (char_length(id) BETWEEN 1 AND 128 AND char_length(owner_id) BETWEEN 1 AND 128
        AND char_length(partner_id) BETWEEN 1 AND 128 AND char_length(status) BETWEEN 1 AND 32),
    CONSTRAINT trade_routes_in_grid CHECK (origin_q BETWEEN -16777216 AND 16777216 AND origin_r BETWEEN -16777216 AND 16777216
        AND dest_q BETWEEN -16777216 AND 16777216 AND dest_r BETWEEN -16777216 AND 16777216),
    CONSTRAINT trade_routes_amounts CHECK (turns_active BETWEEN 0 AND 1099511627776
        AND yield_bonus BETWEEN 0 AND 1099511627776 AND interval_turns BETWEEN 1 AND 1099511627776
        AND last_executed_turn BETWEEN 0 AND 1099511627776 AND cycles_completed BETWEEN 0 AND 1099511627776),
    CONSTRAINT trade_routes_resources_form CHECK (jsonb_typeof(offered_resources) = 'object'
        AND jsonb_typeof(requested_resources) = 'object'
        AND octet_length(offered_resources::text) <= 1024 AND octet_length(requested_resources::text) <= 1024)
);
CREATE INDEX IF NOT EXISTS idx_trade_routes_shard ON public.trade_routes (shard_id);

CREATE TABLE IF NOT EXISTS public.allied_troop_loans (
    id          text    PRIMARY KEY,
    shard_id    text    NOT NULL,
    lender_id   text    NOT NULL,
    borrower_id text    NOT NULL,
    source_q    integer NOT NULL,
    source_r    integer NOT NULL,
    target_q    integer NOT NULL,
    target_r    integer NOT NULL,
    loaned_hx   bigint  NOT NULL,
    created_turn bigint NOT NULL,
    CONSTRAINT allied_troop_loans_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT allied_troop_loans_texts CHECK (char_length(id) BETWEEN 1 AND 128
        AND char_length(lender_id) BETWEEN 1 AND 128 AND char_length(borrower_id) BETWEEN 1 AND 128),
    CONSTRAINT allied_troop_loans_in_grid CHECK (source_q BETWEEN -16777216 AND 16777216 AND source_r BETWEEN -16777216 AND 16777216
        AND target_q BETWEEN -16777216 AND 16777216 AND target_r BETWEEN -16777216 AND 16777216),
    CONSTRAINT allied_troop_loans_amounts CHECK (loaned_hx BETWEEN 0 AND 1099511627776
        AND created_turn BETWEEN 0 AND 1099511627776)
);
CREATE INDEX IF NOT EXISTS idx_allied_troop_loans_shard ON public.allied_troop_loans (shard_id);

CREATE TABLE IF NOT EXISTS public.tile_trade_offers (
    id                  text        PRIMARY KEY,
    shard_id            text        NOT NULL DEFAULT 'shard:0:0',
    proposer_id         text        NOT NULL,
    recipient_id        text        NOT NULL,
    offered_q           integer     NOT NULL,
    offered_r           integer     NOT NULL,
    requested_q         integer,
    requested_r         integer,
    offered_resources   jsonb       NOT NULL DEFAULT '{"amounts":{}}'::jsonb,
    requested_resources jsonb       NOT NULL DEFAULT '{"amounts":{}}'::jsonb,
    status              text        NOT NULL DEFAULT 'pending',
    created_at          timestamptz NOT NULL DEFAULT now(),
    CONSTRAINT tile_trade_offers_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT tile_trade_offers_texts CHECK (char_length(id) BETWEEN 1 AND 128
        AND char_length(proposer_id) BETWEEN 1 AND 128 AND char_length(recipient_id) BETWEEN 1 AND 128
        AND char_length(status) BETWEEN 1 AND 32),
    CONSTRAINT tile_trade_offers_in_grid CHECK (offered_q BETWEEN -16777216 AND 16777216 AND offered_r BETWEEN -16777216 AND 16777216
        AND requested_q BETWEEN -16777216 AND 16777216 AND requested_r BETWEEN -16777216 AND 16777216),
    CONSTRAINT tile_trade_offers_resources_form CHECK (jsonb_typeof(offered_resources) = 'object'
        AND jsonb_typeof(requested_resources) = 'object'
        AND octet_length(offered_resources::text) <= 1024 AND octet_length(requested_resources::text) <= 1024)
);
CREATE INDEX IF NOT EXISTS idx_tile_trade_offers_shard ON public.tile_trade_offers (shard_id);

CREATE TABLE IF NOT EXISTS public.world_shards (
    shard_id     text        PRIMARY KEY,
    current_turn bigint      NOT NULL DEFAULT 1,
    last_turn_at timestamptz,
    CONSTRAINT world_shards_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT world_shards_current_turn_range CHECK (current_turn BETWEEN 0 AND 1099511627776)
);

CREATE TABLE IF NOT EXISTS public.raider_camps (
    id                     uuid    PRIMARY KEY DEFAULT gen_random_uuid(),
    shard_id               text    NOT NULL,
    coord_id               text    NOT NULL,
    q                      integer NOT NULL,
    r                      integer NOT NULL,
    strength_hx            bigint  NOT NULL,
    aggro_target_player_id text,
    spawned_at_tick        bigint  NOT NULL,
    last_raid_tick         bigint  NOT NULL,
    is_active              boolean NOT NULL DEFAULT true,
    owner_id               text,
    CONSTRAINT raider_camps_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT raider_camps_in_grid CHECK (q BETWEEN -16777216 AND 16777216 AND r BETWEEN -16777216 AND 16777216),
    CONSTRAINT raider_camps_coord_id_matches CHECK (coord_id = q::text || ':' || r::text),
    CONSTRAINT raider_camps_amounts CHECK (strength_hx BETWEEN 0 AND 1099511627776
        AND spawned_at_tick BETWEEN 0 AND 1099511627776 AND last_raid_tick BETWEEN 0 AND 1099511627776)
);
CREATE INDEX IF NOT EXISTS idx_raider_camps_shard ON public.raider_camps (shard_id);

CREATE TABLE IF NOT EXISTS public.raider_patrols (
    id               uuid    PRIMARY KEY DEFAULT gen_random_uuid(),
    camp_id          uuid    NOT NULL REFERENCES public.raider_camps (id) ON DELETE CASCADE,
    shard_id         text    NOT NULL,
    q                integer NOT NULL,
    r                integer NOT NULL,
    target_q         integer,
    target_r         integer,
    strength_hx      bigint  NOT NULL,
    target_player_id text,
    CONSTRAINT raider_patrols_shard_id_form CHECK (shard_id ~ '^shard:-?[0-9]{1,7}:-?[0-9]{1,7}$'),
    CONSTRAINT raider_patrols_in_grid CHECK (q BETWEEN -16777216 AND 16777216 AND r BETWEEN -16777216 AND 16777216
        AND target_q BETWEEN -16777216 AND 16777216 AND target_r BETWEEN -16777216 AND 16777216),
    CONSTRAINT raider_patrols_amounts CHECK (strength_hx BETWEEN 0 AND 1099511627776)
);
CREATE INDEX IF NOT EXISTS idx_raider_patrols_shard ON public.raider_patrols (shard_id);

-- Only deleted by the client (player clean-up and the world reset); kept for a server-side action procedure.
CREATE TABLE IF NOT EXISTS public.action_idempotency_log (
    idempotency_key text        PRIMARY KEY,
    player_id       text        NOT NULL,
    response        jsonb,
    created_at      timestamptz NOT NULL DEFAULT now()
);
CREATE INDEX IF NOT EXISTS idx_action_idempotency_log_player ON public.action_idempotency_log (player_id);

CREATE TABLE IF NOT EXISTS public.hex_shards (
    shard_id   text        PRIMARY KEY,
    created_at timestamptz NOT NULL DEFAULT now()
);

-- When each shard's raiders and structures were last advanced, so that calling a tick twice in one turn
-- changes nothing.
CREATE TABLE IF NOT EXISTS tessavo_private.shard_ticks (
    shard_id             text   PRIMARY KEY,
    raiders_turn         bigint,
    structures_turn      bigint
);
