#version 300 es
// Billboard particles that add light: texture times particle colour, added.
//! queue 3000
//! blend additive
//! zwrite off
//! cull off
//! property _Color 1 1 1 1
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color * _Color; }
