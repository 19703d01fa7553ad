#version 300 es
// Custom/DashLine: the aim line. A camera-facing strip whose u runs 0..1 along the line and v 0..1
// across it; "_MainTex" scale repeats the dash texture along the line and its offset scrolls it.
//! queue 3000
//! blend alpha
//! zwrite off
//! cull off
//! property _WidthX 1
//! property _WidthY 0.3
//! property _ScrollTime 0
//! property _Interval 1
//! property _Color 1 1 1 1
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform vec4 _MainTex_ST;

out vec2 v_uv;      // dash texture coordinates (scaled and scrolled)
out vec2 v_line;    // raw position along (x, 0..1) and across (y, 0..1) the line
out vec4 v_color;

void main() {
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_line = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * u_model * vec4(a_position, 1.0);
}
