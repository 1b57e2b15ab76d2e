-- Tessavo hosted backend: the realtime change feeds the client joins (hex_tiles, diplomatic_relations,
-- world_shards). The platform creates the publication "supabase_realtime"; a plain PostgreSQL gets it here.
DO $realtime$
DECLARE
    t text;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_publication WHERE pubname = 'supabase_realtime') THEN
        CREATE PUBLICATION supabase_realtime;
    END IF;
    FOREACH t IN ARRAY ARRAY['hex_tiles', 'diplomatic_relations', 'world_shards'] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_publication_tables
                       WHERE pubname = 'supabase_realtime' AND schemaname = 'public' AND tablename = t) THEN
            EXECUTE format('ALTER PUBLICATION supabase_realtime ADD TABLE public.%I', t);
        END IF;
    END LOOP;
END
$realtime$;
