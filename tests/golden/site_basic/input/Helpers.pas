unit Helpers;

interface

{* Helpers of the widgets, with a name in UTF-8: Grüße. }
function Greeting: string;

implementation

function Greeting: string;
begin
  Result := 'Grüße';
end;

end.
