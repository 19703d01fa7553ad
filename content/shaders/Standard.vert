#version 300 es
// Lit surfaces: one directional light (diffuse) plus ambient, worked out per vertex. The surfaces
// drawn with it are flat faces (where a vertex's light is the light of every pixel of the face)
// or low-poly rounded bodies (where the blend between vertices looks the same at their size), and
// the pixel stage is left with one texture read and one multiply.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_normalMatrix;
uniform vec3 u_lightDir;
uniform vec4 u_lightColor;
uniform vec4 u_ambient;
uniform vec4 _Color;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec3 n = normalize(mat3(u_normalMatrix) * a_normal);
    float diffuse = max(dot(n, -normalize(u_lightDir)), 0.0);
    vec4 albedo = _Color * a_color;
    v_color = vec4(albedo.rgb * (u_ambient.rgb + u_lightColor.rgb * diffuse), albedo.a);
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = u_viewProj * u_model * vec4(a_position, 1.0);
}
