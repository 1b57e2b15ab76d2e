-- Tessavo hosted backend: the shard procedures ("rest/v1/rpc/<name>").
--
-- They run as the owner of the tables (SECURITY DEFINER) because they write what the public key may not:
-- raider players, camps and the tick bookkeeping. Each one checks its arguments itself.
-- The action procedure "exec_game_action" is absent by design: the client applies commands itself when the
-- backend answers that the procedure does not exist.

-- The shard key "shard:<q>:<r>" as its two numbers, or nothing for any other text.
CREATE OR REPLACE FUNCTION tessavo_private.parse_shard_key(p_shard_id text, OUT shard_q bigint, OUT shard_r bigint)
    LANGUAGE plpgsql IMMUTABLE
    AS $$
DECLARE
    parts text[] := regexp_match(coalesce(p_shard_id, ''), '^shard:(-?[0-9]{1,7}):(-?[0-9]{1,7})$');
BEGIN
    IF parts IS NOT NULL THEN
        shard_q := parts[1]::bigint;
        shard_r := parts[2]::bigint;
    END IF;
END
$$;

-- The shard's turn from its turn record; 1 before the first record.
CREATE OR REPLACE FUNCTION tessavo_private.shard_turn(p_shard_id text) RETURNS bigint
    LANGUAGE sql STABLE
    AS $$ SELECT coalesce((SELECT current_turn FROM public.world_shards WHERE shard_id = p_shard_id), 1) $$;

-- Founds a raider horde in the shard: a camp on the first wild hex 2 to 4 hexes from the origin (the shard's
-- centre when none is given), walked column by column; a raider player with a clan name; strength in
-- proportion to the strongest faction near the camp; and hostility with every human player.
CREATE OR REPLACE FUNCTION public.spawn_shard_raider(p_shard_id text, p_origin_q integer DEFAULT NULL,
                                                     p_origin_r integer DEFAULT NULL)
    RETURNS jsonb
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    clan_names constant text[] := ARRAY['Ironjaw Raiders', 'Ashfall Raiders', 'Emberfang Raiders',
                                        'Dreadcrest Raiders', 'Cinderclaw Raiders'];
    max_active_camps constant integer := 16;
    shard record;
    origin_q bigint;
    origin_r bigint;
    camp_q bigint;
    camp_r bigint;
    dq integer;
    dr integer;
    raider_id text;
    raider_name text;
    power bigint;
    total bigint;
    strength bigint := 1;
    reserve bigint := 1;
    turn bigint;
BEGIN
    shard := tessavo_private.parse_shard_key(p_shard_id);
    IF shard.shard_q IS NULL THEN
        RETURN jsonb_build_object('success', false, 'error', 'Unknown shard');
    END IF;
    origin_q := coalesce(p_origin_q, 64 * shard.shard_q);
    origin_r := coalesce(p_origin_r, 64 * shard.shard_r);
    IF abs(origin_q) > 16777212 OR abs(origin_r) > 16777212 THEN
        RETURN jsonb_build_object('success', false, 'error', 'Origin outside the grid');
    END IF;
    -- One spawn at a time per shard, so two calls cannot take the same hex.
    PERFORM pg_advisory_xact_lock(hashtext('spawn_shard_raider:' || p_shard_id));
    IF (SELECT count(*) FROM raider_camps WHERE shard_id = p_shard_id AND is_active) >= max_active_camps THEN
        RETURN jsonb_build_object('success', false, 'error', 'Too many Raider camps in this shard');
    END IF;

    <<walk>>
    FOR dq IN -4..4 LOOP
        FOR dr IN greatest(-4, -dq - 4)..least(4, -dq + 4) LOOP
            CONTINUE WHEN (abs(dq) + abs(dr) + abs(dq + dr)) / 2 < 2;
            IF NOT EXISTS (SELECT 1 FROM hex_tiles
                           WHERE coord_id = (origin_q + dq)::text || ':' || (origin_r + dr)::text
                             AND owner_id IS NOT NULL) THEN
                camp_q := origin_q + dq;
                camp_r := origin_r + dr;
                EXIT walk;
            END IF;
        END LOOP;
    END LOOP;
    IF camp_q IS NULL THEN
        RETURN jsonb_build_object('success', false, 'error', 'No open Wild hex (2–4 away) for Raiders');
    END IF;

    raider_id := 'ai_raider_' || camp_q || '_' || camp_r || '_' || floor(extract(epoch FROM clock_timestamp()))::bigint;
    raider_name := clan_names[(abs(camp_q * 31 + camp_r * 17) % array_length(clan_names, 1)) + 1];

    -- The strongest non-raider owner of the shard, by tiles plus HX (each tile at least 1), counting the
    -- tiles within 6 hexes of the camp, or all of the shard's when none is that near.
    WITH owned AS (
        SELECT owner_id, greatest(hx, 1) AS hx,
               (abs(q - camp_q) + abs(r - camp_r) + abs(q - camp_q + r - camp_r)) / 2 <= 6 AS near
        FROM hex_tiles
        WHERE shard_id = p_shard_id AND owner_id IS NOT NULL
          AND owner_id NOT LIKE 'ai\_raider\_%' AND owner_id NOT LIKE 'raider-horde-%'
    ), counted AS (
        SELECT * FROM owned WHERE near OR NOT EXISTS (SELECT 1 FROM owned WHERE near)
    )
    SELECT max(tiles + hx_sum) INTO power
    FROM (SELECT count(*) AS tiles, sum(hx) AS hx_sum FROM counted GROUP BY owner_id) per_owner;
    IF power IS NOT NULL THEN
        total := CASE WHEN power < 8 THEN 2 ELSE least(power / 4, 10) END;
        strength := (total + 1) / 2;
        reserve := greatest(total - strength, 0);
    END IF;
    turn := tessavo_private.shard_turn(p_shard_id);

    INSERT INTO players (id, username, game_center_id, faction_name, color_hex, is_ai, reserve_hx, wood, stone,
                         water, home_q, home_r, is_privacy_safe, diplomacy_karma, updated_at)
    VALUES (raider_id, raider_name, NULL, raider_name, '#E63946', true, reserve, 1, 1, 0, camp_q, camp_r, true, -50,
            now())
    ON CONFLICT (id) DO NOTHING;

    INSERT INTO hex_tiles (coord_id, q, r, shard_id, owner_id, hx, is_home_base, updated_at)
    VALUES (camp_q::text || ':' || camp_r::text, camp_q, camp_r, p_shard_id, raider_id, strength, true, now())
    ON CONFLICT (coord_id) DO UPDATE
        SET owner_id = EXCLUDED.owner_id, hx = EXCLUDED.hx, is_home_base = true, shard_id = EXCLUDED.shard_id,
            starter_shield_turns = 0, updated_at = EXCLUDED.updated_at;

    INSERT INTO raider_camps (shard_id, coord_id, q, r, strength_hx, spawned_at_tick, last_raid_tick, is_active,
                              owner_id)
    VALUES (p_shard_id, camp_q::text || ':' || camp_r::text, camp_q, camp_r, strength, turn, turn, true, raider_id);

    INSERT INTO diplomatic_relations (relation_id, shard_id, faction_a, faction_b, status, updated_at)
    SELECT p_shard_id || ':' || least(raider_id COLLATE "C", p.id COLLATE "C") || '<>'
               || greatest(raider_id COLLATE "C", p.id COLLATE "C"),
           p_shard_id, least(raider_id COLLATE "C", p.id COLLATE "C"), greatest(raider_id COLLATE "C", p.id COLLATE "C"),
           'hostile', now()
    FROM players p
    WHERE NOT p.is_ai AND p.id NOT LIKE 'ai\_raider\_%'
    ON CONFLICT (relation_id) DO UPDATE SET status = 'hostile', updated_at = EXCLUDED.updated_at;

    RETURN jsonb_build_object('success', true, 'raider_id', raider_id, 'name', raider_name, 'q', camp_q, 'r', camp_r);
END
$$;

-- Advances the shard's raider camps once per shard turn: a camp whose home hex its raider no longer holds
-- breaks up (its patrols with it); a standing camp takes the HX of its home hex as its strength.
CREATE OR REPLACE FUNCTION public.tick_shard_raiders(p_shard_id text)
    RETURNS jsonb
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    turn bigint;
    last_turn bigint;
    active integer;
BEGIN
    IF (tessavo_private.parse_shard_key(p_shard_id)).shard_q IS NULL THEN
        RAISE EXCEPTION 'Unknown shard' USING ERRCODE = '22023';
    END IF;
    turn := tessavo_private.shard_turn(p_shard_id);
    INSERT INTO tessavo_private.shard_ticks (shard_id) VALUES (p_shard_id) ON CONFLICT (shard_id) DO NOTHING;
    SELECT raiders_turn INTO last_turn FROM tessavo_private.shard_ticks WHERE shard_id = p_shard_id FOR UPDATE;
    IF last_turn IS NOT NULL AND last_turn >= turn THEN
        RETURN jsonb_build_object('success', true, 'advanced', false);
    END IF;

    UPDATE raider_camps c SET is_active = false
    WHERE c.shard_id = p_shard_id AND c.is_active
      AND NOT EXISTS (SELECT 1 FROM hex_tiles t WHERE t.coord_id = c.coord_id AND t.owner_id = c.owner_id);
    DELETE FROM raider_patrols p USING raider_camps c
    WHERE p.camp_id = c.id AND c.shard_id = p_shard_id AND NOT c.is_active;
    UPDATE raider_camps c SET strength_hx = t.hx, last_raid_tick = turn
    FROM hex_tiles t
    WHERE c.shard_id = p_shard_id AND c.is_active AND t.coord_id = c.coord_id;
    GET DIAGNOSTICS active = ROW_COUNT;

    UPDATE tessavo_private.shard_ticks SET raiders_turn = turn WHERE shard_id = p_shard_id;
    RETURN jsonb_build_object('success', true, 'advanced', true, 'active_camps', active);
END
$$;

-- Marks the shard's structures as advanced for its current turn (once per turn unless forced) and records
-- the shard. The structures' effects themselves are worked out by the clients' engines, which write the
-- tiles.
CREATE OR REPLACE FUNCTION public.tick_shard_structures(p_shard_id text, p_force boolean DEFAULT false)
    RETURNS jsonb
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER
    SET search_path = public, pg_temp
    AS $$
DECLARE
    turn bigint;
    last_turn bigint;
BEGIN
    IF (tessavo_private.parse_shard_key(p_shard_id)).shard_q IS NULL THEN
        RAISE EXCEPTION 'Unknown shard' USING ERRCODE = '22023';
    END IF;
    turn := tessavo_private.shard_turn(p_shard_id);
    INSERT INTO tessavo_private.shard_ticks (shard_id) VALUES (p_shard_id) ON CONFLICT (shard_id) DO NOTHING;
    SELECT structures_turn INTO last_turn FROM tessavo_private.shard_ticks WHERE shard_id = p_shard_id FOR UPDATE;
    IF NOT coalesce(p_force, false) AND last_turn IS NOT NULL AND last_turn >= turn THEN
        RETURN jsonb_build_object('success', true, 'advanced', false);
    END IF;
    INSERT INTO hex_shards (shard_id) VALUES (p_shard_id) ON CONFLICT (shard_id) DO NOTHING;
    UPDATE tessavo_private.shard_ticks SET structures_turn = turn WHERE shard_id = p_shard_id;
    RETURN jsonb_build_object('success', true, 'advanced', true, 'turn', turn);
END
$$;

REVOKE ALL ON FUNCTION tessavo_private.parse_shard_key(text), tessavo_private.shard_turn(text) FROM PUBLIC;
REVOKE ALL ON FUNCTION public.spawn_shard_raider(text, integer, integer), public.tick_shard_raiders(text),
    public.tick_shard_structures(text, boolean) FROM PUBLIC, anon, authenticated;
GRANT EXECUTE ON FUNCTION public.spawn_shard_raider(text, integer, integer), public.tick_shard_raiders(text),
    public.tick_shard_structures(text, boolean) TO anon;
