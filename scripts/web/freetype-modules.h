/*
 * The FreeType modules the web build registers: the game sets its text in
 * one OpenType (CFF) font, so the CFF and TrueType drivers, the PostScript
 * helpers CFF needs, the sfnt tables and the anti-aliasing rasteriser are
 * all it keeps. Copied over FreeType's own config/ftmodule.h by
 * scripts/build-web; the link then drops every other module.
 */

FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )

/* EOF */
