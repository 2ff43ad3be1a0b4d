// Glowing particles (fire, sparks), added onto what is behind them; the quads are those of
// Particle.shader (colour in the normal, alpha in u above the corner).
#blend additive
#vertex
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProj;
out vec3 v_colour;
out vec2 v_uv;
out float v_alpha;
void main() {
  float k = floor(a_uv.x * 0.5);
  v_alpha = k / 255.0;
  v_uv = vec2(a_uv.x - 2.0 * k, a_uv.y);
  v_colour = a_normal;
  gl_Position = u_viewProj * (a_model * vec4(a_position, 1.0));
}
#fragment
in vec3 v_colour;
in vec2 v_uv;
in float v_alpha;
layout(location = 0) out vec4 o_colour;
uniform vec4 _Color;
void main() {
  float d = length(v_uv - vec2(0.5)) * 2.0;
  float a = clamp(1.0 - d * d, 0.0, 1.0) * v_alpha * _Color.a;
  if (a < 0.01) discard;
  o_colour = vec4(v_colour * _Color.rgb, a);
}
